/*
 * Copies a drag's MIME data and local file paths into plain strings; addresses that are not local
 * files appear only among the formats.
 */
#include "ui/DropZone.h"

#include <QMimeData>
#include <QUrl>

namespace pagoro {

DropOffer dropOfferOf(const QMimeData& data) {
    DropOffer offer;
    for (const QString& format : data.formats()) {
        const QByteArray bytes = data.data(format);
        // The explicit size keeps zero bytes inside the data.
        offer.formats[format.toStdString()] =
            std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) offer.files.push_back(url.toLocalFile().toStdString());
    return offer;
}

}  // namespace pagoro

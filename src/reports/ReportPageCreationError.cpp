/*
 * Shows the failed path in an error box in the user's language; returns nothing, so callers carry
 * on by themselves.
 */
#include "reports/ReportPageCreationError.h"

#include "platform/Dialogs.h"
#include "reports/ReportPageTexts.h"

namespace pagoro {

void erstellungsfehler(const std::string& path, Dialogs& dialogs, char languageFlag) {
    dialogs.ShowMessageDialog(pick(texts::reportpages::CouldNotCreateFile, languageFlag, {path}),
                              MessageKind::Error, languageFlag, mbOK);
}

}  // namespace pagoro

/*
 * Derives the installation's paths from the base directories of the environment; names are
 * appended without adding a separator, so each base must already end in "/".
 */
#include "install/InstallPlaces.h"

#include "platform/Environment.h"

namespace pagoro {

InstallPlaces InstallPlaces::current() {
    InstallPlaces places;
    places.applications = DataHome() + "applications/";
    places.mimeDatabase = DataHome() + "mime/";
    // Built from mimeDatabase, which therefore has to be set first.
    places.mimePackages = places.mimeDatabase + "packages/";
    places.dataDir = PagoroDataDir();
    places.configurations = places.dataDir + "configurations/";
    places.results = places.dataDir + "results/";
    places.record = places.dataDir + "installation.lst";
    places.userStoreDir = ConfigHome() + "pagoro/";
    places.desktop = DesktopDir();
    places.templates = TemplatesDir();
    return places;
}

}  // namespace pagoro

#pragma once
// The messages of the browser bridge.

#include "text/TextCatalogue.h"

namespace pagoro::texts::browser {

// startNewBrowser without a browser program and without one the desktop names for pages.
inline constexpr BilingualText SelectValidBrowser{
    "Please select a valid Browser and repeat your action !",
    "Bitte geben Sie einen gültigen Browser an und\n\rwiederholen Sie den gewünschten Vorgang !"};
// StartBrowser without a program the desktop names for pages.
inline constexpr BilingualText NoConnectedBrowser{
    "Pagoro could not find a connected Browser !\n\rViewing this Page is only possible with a Internet-Browser - "
    "many\n\rfunctions of Pagoro will also only work with an installed Browser, for example Chromium or Firefox.",
    "Es wurde kein verknüpfter Browser gefunden !\n\rOhne einen Browser kann die Seite nicht betrachtet werden - "
    "viele\n\rFunktionen von Pagoro sind nur mit einem installierten Browser verfügbar, zum Beispiel Chromium "
    "oder Firefox."};
// The browser answered, but its page could not be reached for saving.
inline constexpr BilingualText CouldNotOpenLink{"Could not open link", "Verbindung konnte nicht geöffnet werden"};
// The browser refused a request; %1 is its own message.
inline constexpr BilingualText BrowserError{"Error %1", "Fehler %1"};
// The debugging address names no loopback host and port; %1 is the address.
inline constexpr BilingualText DebugAddressRefused{
    "The browser's debugging address '%1' is not used:\n\rPagoro talks to a browser only on this computer "
    "(127.0.0.1, ::1 or localhost, with a port).",
    "Die Debugging-Adresse des Browsers '%1' wird nicht benutzt:\n\rPagoro spricht nur mit einem Browser auf "
    "diesem Computer (127.0.0.1, ::1 oder localhost, mit Port)."};

}  // namespace pagoro::texts::browser

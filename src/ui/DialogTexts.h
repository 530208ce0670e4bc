#pragma once
// The captions of the message dialog, the page-loading box and the frame dialog. The file-type
// dialog's captions stand in the common catalogue beside the file-type messages.

#include "text/TextCatalogue.h"

namespace pagoro::texts::dialogs {

// Window titles of the message dialog by kind
inline constexpr BilingualText WarningTitle{"warning", "Warnung"};
inline constexpr BilingualText ErrorTitle{"error", "Fehler"};
inline constexpr BilingualText InformationTitle{"information", "Information"};
inline constexpr BilingualText ConfirmationTitle{"confirmation", "Bestätigen"};
inline constexpr BilingualText MessageTitle{"message", "Mitteilung"};
inline constexpr BilingualText ChooseTitle{"Please choose...", "Auswahl"};
inline constexpr BilingualText ProgressTitle{"progress ...", "Fortschritt ..."};
inline constexpr BilingualText AskAgain{"ask next time again ?", "nächstes Mal auch wieder fragen ?"};

// Buttons
inline constexpr BilingualText CancelButton{"cancel", "Abbrechen"};
inline constexpr BilingualText OKButton{"ok", "OK"};
inline constexpr BilingualText NoButton{"no", "Nein"};
inline constexpr BilingualText YesButton{"yes", "Ja"};
inline constexpr BilingualText LoadButton{"load", "Laden"};

// The page-loading box
inline constexpr BilingualText LoadingCaption{"loading..", "laden.."};
inline constexpr BilingualText Connecting{"connecting..", "verbinden.."};
inline constexpr BilingualText CancelLoadingHint{"cancel", "Abbrechen"};
// %1 the address, %2 the reason
inline constexpr BilingualText CouldNotGetFile{
    "Could not get the requested file!\n\r%1\n\r\n\r( %2 )",
    "Die gewünschte Datei konnte nicht geladen werden!\n\r%1\n\r\n\r( %2 )"};

// The frame dialog
inline constexpr BilingualText FrameChooserCaption{"Frame to load:", "Auswahl des zu ladenden Rahmens:"};
inline constexpr BilingualText MainDocument{"Main document:", "Hauptdokument:"};
inline constexpr BilingualText SelectedFrameButton{"selected frame", "gewählter Rahmen"};
inline constexpr BilingualText LoadAllButton{"load all", "alles laden"};

}  // namespace pagoro::texts::dialogs

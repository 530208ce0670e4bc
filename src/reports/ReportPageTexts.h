#pragma once
// The bilingual texts of the report pages and of the report generator's questions. Page texts are
// whole HTML lines as the pages carry them; %1 stands for a value joined in.

#include "text/TextCatalogue.h"

namespace pagoro::texts::reportpages {

// The report generator
inline constexpr BilingualText ConfirmInspectAll{
    "All downloads will be inspected now and added to the report.\n\rDepending on the number this may take "
    "several minutes!",
    "Es werden alle Downloads überprüft und in den Report einbezogen.\n\rDies kann je nach Anzahl bis zu "
    "mehreren Minuten dauern!"};
inline constexpr BilingualText ProgressTitle{"generate report...", "Report generieren..."};
// %1: the configuration's file name.
inline constexpr BilingualText ProgressText{"... for '%1'", "... für '%1'"};
// %1: the page that could not be saved.
inline constexpr BilingualText CouldNotCreateFile{"Could not create the file\n\r' %1 '",
                                                  "Die Datei \n\r' %1 '\n\rkonnte nich erstellt werden!"};

// The link to the configurations page of the group (its middle line).
inline constexpr BilingualText ConfigurationsLinkText{"Configurations", "Konfigurationen"};

// The day page's link back to the import list.
inline constexpr BilingualText DayPageImportListLink{
    "<A HREF=\"../report.htm\" TARGET=\"links\">Importlist</A><BR><HR>",
    "<A HREF=\"../report.htm\" TARGET=\"links\">Importliste</A><BR><HR>"};

// The import list
inline constexpr BilingualText PermanentListLink{
    "<BR><nobr><A HREF=\"p-report.htm\">PermanentList</A></nobr><BR>",
    "<BR><nobr><A HREF=\"p-report.htm\">Permanente Liste</A></nobr><BR>"};
// %1: the configuration's file name.
inline constexpr BilingualText ImportListHeading{"<HR><B>ImportList for:<BR><center>%1</center></B><HR>",
                                                 "<HR><B>ImportListe für:<BR><center>%1</center></B><HR>"};

// The permanent list
inline constexpr BilingualText PermanentImportListLink{
    "<BR><A HREF=\"report.htm\" TARGET=\"links\">ImportList</A><BR><HR>",
    "<BR><A HREF=\"report.htm\" TARGET=\"links\">ImportListe</A><BR><HR>"};
// %1: the configuration's file name.
inline constexpr BilingualText PermanentListHeading{
    "<B>PermanentList for:<BR><center>%1</center></B><HR>",
    "<B>Permanente Liste für:<BR><center>%1</center></B><HR>"};

// The placeholder of the list frame when nothing is listed; %1: the configuration's file name.
inline constexpr BilingualText NoEntriesFound{"<B>No entries found..<BR><BR>...for %1</B><BR><HR>",
                                              "<B>Keine Einträge gefunden..<BR><BR>...für %1</B><BR><HR>"};

// The start page of the content frame
inline constexpr BilingualText StartPageHint{
    "<BR>Click the links on the side to view the downloaded sites !<BR>",
    "<BR>Klicken Sie auf die Links an der Seite um die heruntergeladenen Seiten anzuzeigen !<BR>"};
inline constexpr BilingualText SplitFramesLink{
    "     document.write(\"<BR><A HREF=javascript:singleframes()>Split Frames</A>\")",
    "     document.write(\"<BR><A HREF=javascript:singleframes()>Frames auftrennen</A>\")"};

// The configurations page
inline constexpr BilingualText ConfigurationsHeading{"<nobr>Configurations:</nobr><BR><HR>",
                                                     "<nobr>Konfigurationen:</nobr><BR><HR>"};

}  // namespace pagoro::texts::reportpages

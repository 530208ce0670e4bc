#pragma once
// The export's work without its window: the two trees of entries (the left one available, the
// right one chosen), choosing and giving back entries with their sizes, the search, the
// destination and its checks, and the copy, move or delete of everything the chosen entries hold,
// with a progress box that can be cancelled, and the destination's own report.
//
//   day             top-level node D: a day directory of the download directory
//   import entry    child "S/N" under D: import directory S with its page N; all files below D/S
//   permanent date  child under "\Permanent": a date of the permanent records; each record's file
//                   with its "-links" and "-img" directories
//
// Only the download directory is ever deleted from or moved out of (DownloadArea).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reports/ReportPageContext.h"

namespace pagoro {

class Shell;

inline constexpr std::string_view PermanentNodeText = "\\Permanent";

struct ExportNode {
    std::string text;
    std::vector<std::string> children;
};
using ExportTree = std::vector<ExportNode>;

// A node of a tree: a top-level node (child < 0) or one of its children.
struct TreeSpot {
    int top = -1;
    int child = -1;
    bool valid() const { return top >= 0; }
    bool isTop() const { return top >= 0 && child < 0; }
};

enum class ExportAction { Copy = 0, Move = 1, Delete = 2 };

class ExportModel {
public:
    // reports: the report context of the download directory (its DownloadDir, dialogs, language,
    // processEvents); it also writes the destination's report.
    explicit ExportModel(const ReportPageContext& reports);

    // Opening: both trees emptied, the left one filled from the import directories on disk and the
    // permanent records, with the progress bar going from 2 to 100.
    void fill();

    const ExportTree& left() const { return m_left; }
    const ExportTree& right() const { return m_right; }
    std::int64_t selectionSize() const { return m_selectionSize; }
    // "1.234.567 Bytes"
    std::string selectionSizeText() const;

    ExportAction action() const { return m_action; }
    // Choosing the action; copy or move without a destination asks for one first.
    void setAction(ExportAction action);

    // ">>": the left tree's node copied into the right tree (removed from the left with move and
    // delete); "<<": the right tree's node given back. False when nothing moved.
    bool select(TreeSpot spot);
    bool deselect(TreeSpot spot);

    // The search dialog: every child of the tree (only those under `under` when it is a top-level
    // node) whose text holds the text, ignoring case, is selected (left tree) or given back (right
    // tree). Stops when stop() turns true. The number of nodes moved; an empty tree is told.
    int search(bool leftTree, const std::string& text, TreeSpot under, const std::function<bool()>& stop = {});

    // The destination: DestDir with a trailing "/", or empty.
    const std::string& destDir() const { return m_destDir; }
    // Checks a destination (asking again through the folder chooser when askAgain): the directory
    // to take, or nothing. Refuses unreachable, full and (with asking) unwanted non-empty
    // directories, and a destination inside the download directory unless it is internal.
    std::optional<std::string> checkDestination(const std::string& directory, bool askAgain, bool internal = false);
    // The folder chooser and checkDestination; a confirmed folder becomes DestDir.
    bool DirectorySelect();
    // A destination typed into the field (the field was left): true when it became DestDir.
    bool destinationTyped(const std::string& text);

    // The internal destination box: checking it needs an empty selection (false and told
    // otherwise); then the next click on the left tree chooses the day directory.
    bool setInternal(bool checked);
    bool internal() const { return m_internal; }
    bool internalChoicePending() const { return m_internalPending; }
    // A click on the left tree while the internal choice is pending.
    void chooseInternal(TreeSpot spot);

    // The destination field's text and the free-space label (aktualisieren).
    std::string destinationFieldText() const;
    std::string freeSpaceText() const;

    // "proceed >": copy, move or delete everything chosen. False when nothing was done (no
    // selection, no destination, a question answered no, cancelled).
    bool WeiterButtonClick();
    // Set by the progress box's cancel button; the run stops after the current file.
    bool stopRequested = false;

    // A link or file dropped on the right tree: its day, or its import entry, is selected. False
    // when the path lies outside the download directory or names no entry.
    bool dropOnSelection(const std::string& path);

    // "show": the import entry's page, in a temporary frameset with its slide show when it has one.
    // The page to open; empty when the node is no import entry.
    std::string showPage(const ExportTree& tree, TreeSpot spot) const;

    // The size of a permanent date's files.
    std::int64_t GetPermanentItemSize(const std::string& dateText) const;
    // All files of the tree's entries (the work list of a run) with the directories to clear.
    std::vector<std::string> GetTreeList(const ExportTree& tree, std::vector<std::string>& extraList,
                                         std::vector<std::string>& directoryList, bool showProgress);

    // What the run uses of the desktop: the destination opened from the final message.
    Shell* shell = nullptr;

private:
    struct Permanent {
        std::string dateText;
        std::string path;  // relative to the download directory
    };

    char language() const { return m_reports.language(); }
    const std::string& downloadDir() const { return m_reports.logs.DownloadDir; }
    void processEvents() const;
    std::int64_t entrySize(const std::string& top, const std::string& child) const;
    // moveNode: the node copied into the other tree; the size of what was counted.
    std::int64_t moveNode(const ExportTree& from, TreeSpot spot, ExportTree& to, bool countAll);
    static void removeNode(ExportTree& tree, TreeSpot spot);
    void compareLists();
    // The files copied, moved or deleted one by one; false when the run was stopped.
    bool runFiles(const std::vector<std::string>& files);

    const ReportPageContext& m_reports;
    ExportTree m_left, m_right;
    std::vector<Permanent> m_permanents;
    std::int64_t m_selectionSize = 0;
    ExportAction m_action = ExportAction::Copy;
    std::string m_destDir;
    bool m_internal = false;
    bool m_internalPending = false;
};

// Position of a top-level node by its text (exact), -1 when missing.
int findTopNode(const ExportTree& tree, const std::string& text);
// Position of a child by its text under a top-level node, -1 when missing.
int findChildNode(const ExportNode& node, const std::string& text);

}  // namespace pagoro

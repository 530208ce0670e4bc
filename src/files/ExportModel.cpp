#include "files/ExportModel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/DirectoryOperations.h"
#include "files/DownloadArea.h"
#include "files/FilesTexts.h"
#include "platform/DateTimeText.h"
#include "platform/DiskSpace.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "reports/ImportReports.h"
#include "reports/PermanentRecords.h"
#include "reports/ReportCreator.h"
#include "reports/ReportPageFile.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace fs = std::filesystem;

namespace pagoro {

namespace {

namespace tx = texts::files;

// Name of the file that WeiterButtonClick writes into an internal destination it has just created.
constexpr std::string_view ExportMarker = "PagoroED";

// The import directory S of an entry "S/N".
std::string importDirectoryOf(const std::string& entry) {
    // "12/index.htm" gives "12"; an entry without "/" is returned whole.
    return entry.substr(0, entry.find('/'));
}

// A link to a file gives false, because the status is that of the link.
bool isRegularFileItself(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

// The trailing "/" has to go first, since a link named with one would be resolved and pass as a
// directory.
bool isDirectoryItself(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(withoutTrailingSlash(path), error));
}

// The absolute path with what exists of it resolved: the canonical nearest existing ancestor and
// the rest as written.
std::string resolvedAsFarAsItExists(const std::string& path) {
    const std::string ancestor = nearestExistingAncestor(path);
    if (ancestor.empty()) return {};
    const std::string canonical = withTrailingSlash(ShortFilename(ancestor));
    const std::string rest = path.size() > ancestor.size() ? path.substr(ancestor.size()) : std::string();
    // The rest may start with "/" or not, while canonical already ends with one. With "/a/link"
    // pointing at "/b", "/a/link/new" becomes "/b/new/".
    std::string result = canonical + (rest.starts_with("/") ? rest.substr(1) : rest);
    // The trailing "/" lets callers compare with starts_with without taking "/dl2" for a part of
    // "/dl".
    return withTrailingSlash(result);
}

// A day or directory name typed for an internal destination: one plain name.
bool isPlainName(const std::string& name) {
    // PermanentNodeText is refused because a day of that name could not be told from the node of
    // permanent entries.
    return isValidFilename(name) && name != "." && name != ".." && name != PermanentNodeText;
}

}  // namespace

// Index of the first node with this text, -1 when there is none. Callers look nodes up again this
// way after a tree has changed.
int findTopNode(const ExportTree& tree, const std::string& text) {
    for (std::size_t i = 0; i < tree.size(); ++i)
        if (tree[i].text == text) return static_cast<int>(i);
    return -1;
}

int findChildNode(const ExportNode& node, const std::string& text) {
    for (std::size_t i = 0; i < node.children.size(); ++i)
        if (node.children[i] == text) return static_cast<int>(i);
    return -1;
}

ExportModel::ExportModel(const ReportPageContext& reports) : m_reports(reports) {}

// The callback may be unset. Calling it inside long loops gives the handler of a stop button the
// chance to run.
void ExportModel::processEvents() const {
    if (m_reports.logs.processEvents) m_reports.logs.processEvents();
}

// Builds the left tree anew and drops the selection, so spots and sizes from before are void.
void ExportModel::fill() {
    m_left.clear();
    m_right.clear();
    m_permanents.clear();
    m_selectionSize = 0;
    for (const std::string& line : CreateImportReports(downloadDir(), false, true, 2, 50, true, m_reports)) {
        ExportNode day{getField(line, ";", "", 0), {}};
        // Field 0 is the day's text and the entries follow up to the first empty field:
        // "D;1/a.htm;2/b.htm" gives day D with two children.
        for (int field = 1;; ++field) {
            std::string entry = getField(line, ";", "", field);
            if (entry.empty()) break;
            day.children.push_back(std::move(entry));
        }
        m_left.push_back(std::move(day));
    }
    const std::size_t count = m_reports.PermanentList.size();
    for (std::size_t index = 0; index < count; ++index) {
        for (const std::string& record : ListOfPermanents(m_reports.PermanentList[index], downloadDir(), m_reports.logs)) {
            std::string path = getField(record, ";", "", 1);
            // A file found outside the download directory is named by its absolute path: no entry.
            if (path.empty() || path.front() == '/') continue;
            const QDate day = dateFromSerial(std::atoi(getField(record, ";", "", 0).c_str()));
            // The formatted date is the key from here on: the tree shows it, and sizes and file
            // lists find their records by it.
            m_permanents.push_back({formatShortDate(day), std::move(path)});
        }
        // The permanent records take the second half of the bar: four list items give 62, 75, 87
        // and 100.
        m_reports.dialogs.SetProgress(50 + static_cast<int>((index + 1) * 50 / count));
    }
    if (!m_permanents.empty()) {
        ExportNode permanent{std::string(PermanentNodeText), {}};
        // Records of the same date share one child, so selecting it takes all of them.
        for (const Permanent& record : m_permanents)
            if (findChildNode(permanent, record.dateText) < 0) permanent.children.push_back(record.dateText);
        // The permanent node belongs at the front, where GetTreeList looks for it.
        m_left.insert(m_left.begin(), std::move(permanent));
    }
}

std::string ExportModel::selectionSizeText() const {
    return IntToMemorySize(m_selectionSize, language()) + pick(tx::Bytes, language());
}

// Adds up all records of the date, each with the "-links" and "-img" directories beside its file.
std::int64_t ExportModel::GetPermanentItemSize(const std::string& dateText) const {
    std::int64_t size = 0;
    for (const Permanent& record : m_permanents) {
        if (record.dateText != dateText) continue;
        const std::string file = downloadDir() + record.path;
        // The lower bound of 0 keeps a negative answer of sizeOfFile from reducing the sum; a
        // missing directory adds 0 by itself.
        size += std::max<std::int64_t>(0, sizeOfFile(file)) + dirSize(file + "-links") + dirSize(file + "-img");
    }
    return size;
}

// An import entry weighs as much as its whole import directory, not just the page it names.
std::int64_t ExportModel::entrySize(const std::string& top, const std::string& child) const {
    if (top == PermanentNodeText) return GetPermanentItemSize(child);
    return dirSize(downloadDir() + top + "/" + importDirectoryOf(child));
}

// Adds the node, or all children of a top node, to the other tree and returns their size; taking
// them out of the source is left to removeNode. With countAll false, children the target already
// held are not counted, so selecting twice in Copy mode adds nothing. deselect passes true,
// because in that mode the left tree still holds the entry and its size must be subtracted all the
// same. The spot must be valid and the two trees distinct.
std::int64_t ExportModel::moveNode(const ExportTree& from, TreeSpot spot, ExportTree& to, bool countAll) {
    const ExportNode& node = from[static_cast<std::size_t>(spot.top)];
    int target = findTopNode(to, node.text);
    if (target < 0) {
        if (node.text == PermanentNodeText) {
            // Put first and not last, as GetTreeList reads the permanent node only from the front
            // of a tree.
            to.insert(to.begin(), ExportNode{node.text, {}});
            target = 0;
        } else {
            to.push_back(ExportNode{node.text, {}});
            target = static_cast<int>(to.size()) - 1;
        }
    }
    ExportNode& into = to[static_cast<std::size_t>(target)];
    std::vector<std::string> taken;
    if (spot.isTop())
        taken = node.children;
    else
        taken.push_back(node.children[static_cast<std::size_t>(spot.child)]);
    std::int64_t size = 0;
    for (const std::string& child : taken) {
        const bool missing = findChildNode(into, child) < 0;
        if (missing) into.children.push_back(child);
        if (missing || countAll) size += entrySize(node.text, child);
    }
    return size;
}

// A top node goes together with its last child, so no day is left empty. Indexes of later top
// nodes then shift by one, and callers that go on must look theirs up again.
void ExportModel::removeNode(ExportTree& tree, TreeSpot spot) {
    auto top = tree.begin() + spot.top;
    if (spot.isTop() || top->children.size() <= 1) {
        tree.erase(top);
    } else {
        top->children.erase(top->children.begin() + spot.child);
    }
}

// A child of -1 stands for the top node itself and passes. The casts to int matter: compared with
// an unsigned size, -1 would become a huge number and fail.
static bool validSpot(const ExportTree& tree, TreeSpot spot) {
    if (spot.top < 0 || spot.top >= static_cast<int>(tree.size())) return false;
    return spot.child < static_cast<int>(tree[static_cast<std::size_t>(spot.top)].children.size());
}

bool ExportModel::select(TreeSpot spot) {
    if (!validSpot(m_left, spot)) return false;
    // Permanent entries cannot go to an internal destination.
    if (m_internal && m_left[static_cast<std::size_t>(spot.top)].text == PermanentNodeText) return false;
    // moveNode reads the node in m_left, so it has to run before removeNode erases it.
    m_selectionSize += moveNode(m_left, spot, m_right, false);
    // Copying leaves the source in place, so the entry stays on offer.
    if (m_action != ExportAction::Copy) removeNode(m_left, spot);
    return true;
}

bool ExportModel::deselect(TreeSpot spot) {
    if (!validSpot(m_right, spot)) return false;
    m_selectionSize -= moveNode(m_right, spot, m_left, true);
    removeNode(m_right, spot);
    return true;
}

// Moves the entries containing the text to the other tree, ignoring the case of ASCII letters, and
// returns how many were moved.
int ExportModel::search(bool leftTree, const std::string& text, TreeSpot under, const std::function<bool()>& stop) {
    const ExportTree& tree = leftTree ? m_left : m_right;
    if (tree.empty()) {
        m_reports.dialogs.ShowMessageDialog(pick(tx::NothingFound, language()), MessageKind::Information,
                                            language(), mbOK);
        return 0;
    }
    // An empty text would be found in every entry and move the whole tree.
    if (text.empty()) return 0;
    const std::string wanted = asciiLower(text);
    // The walk goes over the nodes as they were; each match is looked up again, since moving it
    // changes the trees.
    std::vector<std::pair<std::string, std::string>> walk;
    for (std::size_t top = 0; top < tree.size(); ++top) {
        // Only a spot on a top node narrows the search; with another spot all nodes are walked.
        if (under.isTop() && static_cast<int>(top) != under.top) continue;
        for (const std::string& child : tree[top].children) walk.emplace_back(tree[top].text, child);
    }
    int moved = 0;
    for (std::size_t index = 0; index < walk.size(); ++index) {
        // Events are handled at every tenth entry, ahead of the question whether to stop.
        if (index % 10 == 9) processEvents();
        if (stop && stop()) break;
        if (asciiLower(walk[index].second).find(wanted) == std::string::npos) continue;
        const ExportTree& current = leftTree ? m_left : m_right;
        // Once the first of two children has moved, the second sits at index 0, so positions noted
        // in advance would hit the wrong entry. Nodes that have gone meanwhile are skipped.
        const int top = findTopNode(current, walk[index].first);
        if (top < 0) continue;
        const int child = findChildNode(current[static_cast<std::size_t>(top)], walk[index].second);
        if (child < 0) continue;
        // A refusal, as for permanent entries with an internal destination, is not counted.
        if (leftTree ? select({top, child}) : deselect({top, child})) ++moved;
    }
    return moved;
}

// Deleting needs no destination. For the other actions one is asked for at once, and the action
// stays set even when that dialog is cancelled.
void ExportModel::setAction(ExportAction action) {
    m_action = action;
    if (action != ExportAction::Delete && m_destDir.empty()) DirectorySelect();
}

// Returns the accepted directory with a trailing "/", or nothing. The tests run from the hardest
// objection to the mildest: no access, no free space, inside the download directory, not empty.
// Only the last can be overruled by the user; with askAgain the others lead to a new choice.
// internal lifts the ban on the download directory.
std::optional<std::string> ExportModel::checkDestination(const std::string& directory, bool askAgain, bool internal) {
    std::string candidate = directory;
    const DownloadArea area(downloadDir());
    while (true) {
        const std::string folder = withTrailingSlash(trim(candidate));
        // Yes is the preset, so a directory without objections is accepted without a question.
        DialogResult answer = DialogResult::Yes;
        const std::int64_t free = folder.empty() ? -1 : diskFreeOf(folder);
        const std::string resolved = free < 0 ? std::string() : resolvedAsFarAsItExists(folder);
        if (free < 0) {
            m_reports.dialogs.ShowMessageDialog(pick(tx::DriveNotAccessible, language()), MessageKind::Warning,
                                                language(), mbOK);
            answer = DialogResult::No;
        } else if (free == 0) {
            m_reports.dialogs.ShowMessageDialog(pick(tx::DriveFull, language()), MessageKind::Warning, language(),
                                                mbOK);
            answer = DialogResult::No;
        } else if (!internal && !area.root().empty() && resolved.starts_with(area.root())) {
            // Entries moved into the download directory could land inside themselves; that is what
            // the internal destination is for.
            m_reports.dialogs.ShowMessageDialog(pick(tx::DestinationInsideSelection, language()),
                                                MessageKind::Warning, language(), mbOK);
            answer = DialogResult::No;
        } else if (!isDirEmpty(folder)) {
            // A directory that does not exist yet counts as empty, so this question is not put for
            // it.
            answer = m_reports.dialogs.ShowMessageDialog(pick(tx::DestinationNotEmpty, language()),
                                                         MessageKind::Warning, language(), mbYes | mbNo | mbCancel);
        }
        if (answer == DialogResult::Yes) return folder;
        // No leads to another choice when askAgain is set, while Cancel ends the matter in either
        // case.
        if (answer != DialogResult::No || !askAgain) return std::nullopt;
        const auto chosen = m_reports.dialogs.chooseDirectory(
            FileChooserRequest{pick(tx::DestinationCaption, language()), folder, "", ""});
        if (!chosen) return std::nullopt;
        candidate = *chosen;
    }
}

// The old destination stays until the new one has passed the check. Choosing a directory here also
// leaves internal mode.
bool ExportModel::DirectorySelect() {
    const auto chosen = m_reports.dialogs.chooseDirectory(
        FileChooserRequest{pick(tx::DestinationCaption, language()), m_destDir, "", ""});
    if (!chosen) return false;
    const auto folder = checkDestination(*chosen, true);
    if (!folder) return false;
    m_destDir = *folder;
    m_internal = false;
    return true;
}

// Outside internal mode the text is a path; in internal mode it is the name of one directory
// directly below the download directory.
bool ExportModel::destinationTyped(const std::string& typed) {
    const std::string text = withoutTrailingSlash(trim(typed));
    if (!m_internal) {
        const auto folder = checkDestination(text, false);
        if (!folder) return false;
        m_destDir = *folder;
        return true;
    }
    // The typed name settles the choice setInternal left open, so a later chooseInternal does
    // nothing.
    m_internalPending = false;
    if (!isPlainName(text)) {
        m_reports.dialogs.ShowMessageDialog(pick(tx::InternalInvalid, language()), MessageKind::Information,
                                            language(), mbOK);
        return false;
    }
    const auto folder = checkDestination(downloadDir() + text, false, true);
    if (!folder) return false;
    m_destDir = *folder;
    // The destination is taken off the left tree, so its entries cannot be selected to be moved
    // into themselves. The loop must end after the erase, as the positions behind it have shifted.
    for (std::size_t i = 0; i < m_left.size(); ++i) {
        if (asciiLower(m_left[i].text) == asciiLower(text)) {
            m_left.erase(m_left.begin() + static_cast<long>(i));
            break;
        }
    }
    return true;
}

// Switches between a destination inside the download directory and one outside. The selection must
// be empty, because select refuses permanent entries only from then on and would not reach those
// already chosen.
bool ExportModel::setInternal(bool checked) {
    if (checked && !m_right.empty()) {
        m_reports.dialogs.ShowMessageDialog(pick(tx::InternalNeedsEmptySelection, language()),
                                            MessageKind::Information, language(), mbOK);
        return false;
    }
    m_internal = checked;
    m_internalPending = false;
    // A destination of the other kind does not carry over.
    m_destDir.clear();
    if (checked) {
        m_reports.dialogs.ShowMessageDialog(pick(tx::ChooseInternal, language()), MessageKind::Confirmation,
                                            language(), mbOK);
        // Set after the dialog has returned; until then chooseInternal ignores the spots it is
        // given.
        m_internalPending = true;
    }
    return true;
}

// Takes one answer to the question of setInternal and uses it up whatever the outcome. Only a day
// with a plain name is accepted; everything else ends internal mode.
void ExportModel::chooseInternal(TreeSpot spot) {
    if (!m_internalPending) return;
    m_internalPending = false;
    if (validSpot(m_left, spot) && spot.isTop() && m_left[static_cast<std::size_t>(spot.top)].text != PermanentNodeText &&
        isPlainName(m_left[static_cast<std::size_t>(spot.top)].text)) {
        // Copied, because removeNode erases the node before the message needs its text.
        const std::string text = m_left[static_cast<std::size_t>(spot.top)].text;
        m_destDir = downloadDir() + text + "/";
        removeNode(m_left, spot);
        m_reports.dialogs.ShowMessageDialog(pick(tx::InternalChosen, language(), {text}), MessageKind::Information,
                                            language(), mbOK);
    } else {
        m_destDir.clear();
        m_internal = false;
        m_reports.dialogs.ShowMessageDialog(pick(tx::InternalInvalid, language()), MessageKind::Information,
                                            language(), mbOK);
    }
}

std::string ExportModel::destinationFieldText() const {
    if (m_action == ExportAction::Delete) return pick(tx::EntriesToDelete, language());
    return m_destDir;
}

std::string ExportModel::freeSpaceText() const {
    if (m_action == ExportAction::Delete) return "-";
    if (m_destDir.empty()) return {};
    return pick(tx::FreeOn, language(), {IntToMemorySize(diskFreeOf(m_destDir), language()), m_destDir});
}

// Brings the left tree in line with the action now set. select kept or removed nodes by the action
// of its own moment, and that may have changed since: for Copy missing entries are put back on the
// left, for Move and Delete those still there are taken out.
void ExportModel::compareLists() {
    m_reports.dialogs.ShowProgress(pick(tx::CompareLists, language()), 0, language());
    for (const ExportNode& node : m_right) {
        int top = findTopNode(m_left, node.text);
        for (const std::string& child : node.children) {
            if (m_action == ExportAction::Copy) {
                if (top < 0) {
                    m_left.push_back(ExportNode{node.text, {}});
                    top = static_cast<int>(m_left.size()) - 1;
                }
                ExportNode& left = m_left[static_cast<std::size_t>(top)];
                if (findChildNode(left, child) < 0) left.children.push_back(child);
            } else if (top >= 0) {
                const int at = findChildNode(m_left[static_cast<std::size_t>(top)], child);
                if (at >= 0) {
                    removeNode(m_left, {top, at});
                    // Removing a day's last child erases the day, which would leave top pointing
                    // at its neighbour. After that the lookup gives -1 and the remaining children
                    // are passed over.
                    top = findTopNode(m_left, node.text);
                }
            }
        }
    }
    m_reports.dialogs.HideProgress();
}

// Returns the files to work on. extraList receives the directories beside permanent pages, to be
// deleted as a whole after a move or deletion, and directoryList what may be removed then if
// nothing is left in it. Within a day, the contents are listed before the directory that holds
// them.
std::vector<std::string> ExportModel::GetTreeList(const ExportTree& tree, std::vector<std::string>& extraList,
                                                  std::vector<std::string>& directoryList, bool showProgress) {
    Dialogs& dialogs = m_reports.dialogs;
    if (showProgress) dialogs.ShowProgress(pick(tx::ListImported, language()), 0, language());
    std::vector<std::string> files;
    const std::size_t count = tree.size();
    for (std::size_t index = 0; index < count; ++index) {
        const ExportNode& node = tree[index];
        if (node.text == PermanentNodeText) continue;
        const std::string day = downloadDir() + node.text + "/";
        std::vector<std::string> dayFiles;
        for (const std::string& child : node.children) {
            const std::string directory = day + importDirectoryOf(child);
            // Called for the list it fills; the returned size is not needed.
            dirSize(directory, &dayFiles);
            directoryList.push_back(directory);
        }
        std::sort(dayFiles.begin(), dayFiles.end());
        files.insert(files.end(), dayFiles.begin(), dayFiles.end());
        // The day's report pages precede the day directory: they must be gone before that
        // directory is tested for being empty.
        directoryList.push_back(day + "report.htm");
        directoryList.push_back(day + "report.log");
        directoryList.push_back(withoutTrailingSlash(day));
        // Counts the days finished before this one: four nodes give 0, 25, 50 and 75.
        if (showProgress) dialogs.SetProgress(static_cast<int>((index * 100 + 1) / count));
    }
    if (!tree.empty() && tree.front().text == PermanentNodeText) {
        if (showProgress) dialogs.ShowProgress(pick(tx::ListPermanent, language()), 0, language());
        for (const Permanent& record : m_permanents) {
            if (findChildNode(tree.front(), record.dateText) < 0) continue;
            const std::string file = downloadDir() + record.path;
            files.insert(files.begin(), file);
            dirSize(file + "-links", &files);
            dirSize(file + "-img", &files);
            extraList.push_back(file + "-links");
            extraList.push_back(file + "-img");
            directoryList.push_back(file);
            // For a page lying directly in the download directory this is the download directory
            // itself, which DownloadArea refuses to delete.
            directoryList.push_back(withoutTrailingSlash(directoryPart(file)));
        }
    }
    if (showProgress) dialogs.HideProgress();
    return files;
}

bool ExportModel::runFiles(const std::vector<std::string>& files) {
    const DownloadArea area(downloadDir());
    const std::string destination = resolvedAsFarAsItExists(m_destDir);
    const std::size_t count = files.size();
    // After each file, taken or not: the bar, and the count of files done under the text.
    const auto fileDone = [&](std::size_t done) {
        m_reports.dialogs.SetProgress(static_cast<int>(done * 98 / count) + 2);
        m_reports.dialogs.SetProgressText(std::string(14, ' ') + std::to_string(done) + " / " + std::to_string(count));
    };
    for (std::size_t index = 0; index < count; ++index) {
        if (index % 5 == 0) processEvents();
        if (stopRequested) return false;
        const std::string& file = files[index];
        // Only files of the download directory itself are taken, never through a link.
        if (!area.holds(file) || !isRegularFileItself(file)) {
            fileDone(index + 1);
            continue;
        }
        std::string relative = file.substr(std::min(file.size(), downloadDir().size()));
        if (m_internal) relative = relative.substr(std::min(relative.size(), relative.find('/') + 1));
        const std::string target = m_destDir + relative;
        std::error_code error;
        if (m_action == ExportAction::Delete) {
            area.removeFile(file);
        } else {
            const std::string targetDir = directoryPart(target);
            if (!forceDirs(targetDir)) {
                m_reports.dialogs.ShowMessageDialog(pick(tx::NotCreated, language(), {targetDir}), MessageKind::Error,
                                                    language(), mbOK);
                stopRequested = true;
                continue;
            }
            // A link on the way or at the target would lead the write somewhere else.
            const bool targetInside = withTrailingSlash(ShortFilename(targetDir)).starts_with(destination);
            const bool targetIsLink = fs::is_symlink(fs::symlink_status(target, error));
            if (targetInside && !targetIsLink) {
                if (m_action == ExportAction::Copy) {
                    fs::copy_file(file, target, fs::copy_options::overwrite_existing, error);
                } else if (!fs::exists(fs::symlink_status(target, error))) {
                    fs::rename(file, target, error);
                    if (error) {  // another file system: copied, then removed
                        error.clear();
                        if (fs::copy_file(file, target, error) && !error) area.removeFile(file);
                    }
                }
            }
        }
        fileDone(index + 1);
    }
    return true;
}

// Runs the chosen action on the selection and returns true once it went through. On false the
// selection is kept, so the user can try again.
bool ExportModel::WeiterButtonClick() {
    if (m_right.empty()) return false;
    Dialogs& dialogs = m_reports.dialogs;
    const bool withDestination = m_action != ExportAction::Delete;
    if (withDestination && m_destDir.empty()) {
        dialogs.options.YesCaption = pick(tx::Choose, language());
        if (dialogs.ShowMessageDialog(pick(tx::ChooseDestination, language()), MessageKind::Information, language(),
                                      mbYes | mbCancel) == DialogResult::Yes)
            DirectorySelect();
        // False even when a directory was just chosen: the work starts with the next call.
        return false;
    }
    compareLists();
    std::vector<std::string> extraList, directoryList;
    const std::vector<std::string> files = GetTreeList(m_right, extraList, directoryList, true);
    // Copying takes nothing away, so it is not confirmed.
    if (!withDestination || m_action == ExportAction::Move) {
        if (!files.empty()) {
            const std::string verb = pick(m_action == ExportAction::Move ? tx::MoveVerb : tx::DeleteVerb, language());
            if (dialogs.ShowMessageDialog(pick(tx::ReallyMoveOrDelete, language(), {verb, std::to_string(files.size())}),
                                          MessageKind::Warning, language(), mbYes | mbCancel) != DialogResult::Yes)
                return false;
        }
    }

    // Cleared first, since a stop from an earlier run would end this one at its first file.
    stopRequested = false;
    dialogs.options.OnExtraButton = [this] { stopRequested = true; };
    dialogs.options.ExtraButtonCaption = pick(tx::Cancel, language());
    const BilingualText& text = m_action == ExportAction::Copy   ? tx::CopyFiles
                                : m_action == ExportAction::Move ? tx::MoveFiles
                                                                 : tx::DeleteFiles;
    dialogs.ShowProgress(pick(text, language()), 0, language());

    const DownloadArea area(downloadDir());
    // Only a directory created here gets the marker; a day that existed before is left unmarked.
    if (withDestination && m_internal && !dirExists(m_destDir)) {
        // An export kept inside the download directory is marked, so the report lists it apart.
        if (area.holds(m_destDir) && forceDirs(m_destDir)) savePage(m_destDir + std::string(ExportMarker), {});
    }
    // A stop skips the tidying below, so directories and report pages remain for the files not yet
    // handled.
    if (!runFiles(files)) {
        dialogs.HideProgress();
        return false;
    }
    if (m_action != ExportAction::Copy) {
        for (const std::string& directory : extraList) area.deleteTree(directory);
        // Follows the order GetTreeList gave: a day's directory comes after its import directories
        // and report pages.
        for (const std::string& path : directoryList) {
            // A file of the work list still there was not moved (its target existed): it stays.
            if (isRegularFileItself(path) &&
                std::find(files.begin(), files.end(), path) == files.end())
                area.removeFile(path);
            // A day still holding other imports has a size above 0 and stays. The size counts
            // bytes, so directories with nothing but zero-length files go as well.
            if (isDirectoryItself(path) && dirSize(path) == 0) area.deleteTree(path);
        }
    }
    dialogs.HideProgress();
    if (withDestination) {
        // Report pages already in the destination no longer match what it holds now; outside the
        // download directory reportcreator writes new ones.
        for (const char* name : {"report.log", "report.htm", "p-report.htm", "p-report.log"}) {
            const std::string page = m_destDir + name;
            std::error_code error;
            if (isRegularFileItself(page)) fs::remove(page, error);
        }
        if (!m_internal) reportcreator(true, m_destDir, false, m_reports);
    }
    const std::string count = std::to_string(files.size());
    if (withDestination) {
        // The button may be pressed after m_destDir has changed, so its handler keeps a copy of
        // the path.
        const std::string destination = m_destDir;
        if (shell) {
            dialogs.options.OnExtraButton = [this, destination] { shell->openDirectory(destination); };
            dialogs.options.ExtraButtonCaption = pick(tx::OpenDirectory, language());
        }
        dialogs.ShowMessageDialog(pick(tx::ProcessedInto, language(), {count, m_destDir}), MessageKind::Information,
                                  language(), mbOK);
    } else {
        dialogs.ShowMessageDialog(pick(tx::Processed, language(), {count}), MessageKind::Information, language(),
                                  mbOK);
    }
    m_right.clear();
    m_selectionSize = 0;
    return true;
}

// Selects the entry a dropped file or directory belongs to, however deep it lies:
// "day/12/img/a.gif" selects the child of "day" that starts with "12/". False when it lies outside
// the area or the left tree does not offer it.
bool ExportModel::dropOnSelection(const std::string& path) {
    const DownloadArea area(downloadDir());
    const std::string resolved = area.resolve(path);
    if (resolved.empty()) return false;
    const std::string relative = resolved.substr(area.root().size());
    std::vector<std::string> parts;
    // "day/12" gives "day" with start moving to 4, then "12" with start moving to 7, past the size
    // of 6, which ends the loop.
    for (std::size_t start = 0; start <= relative.size();) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        parts.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    if (!isDirectoryItself(resolved)) parts.pop_back();  // the file's own name
    if (parts.empty()) return false;
    const int top = findTopNode(m_left, parts[0]);
    if (top < 0) return false;
    // A day's directory, or a file directly in it, selects the whole day.
    if (parts.size() == 1) return select({top, -1});
    const ExportNode& day = m_left[static_cast<std::size_t>(top)];
    for (std::size_t child = 0; child < day.children.size(); ++child)
        if (day.children[child].starts_with(parts[1] + "/")) return select({top, static_cast<int>(child)});
    return false;
}

// Returns the page to show for an entry: the document itself, or a frame page with the slide show
// beside it when its directory has one. Top nodes and permanent entries give an empty path.
std::string ExportModel::showPage(const ExportTree& tree, TreeSpot spot) const {
    if (!validSpot(tree, spot) || spot.isTop()) return {};
    const ExportNode& node = tree[static_cast<std::size_t>(spot.top)];
    if (node.text == PermanentNodeText) return {};
    const std::string document = downloadDir() + node.text + "/" + node.children[static_cast<std::size_t>(spot.child)];
    const std::string slideShow = directoryPart(document) + "PagoroSL.htm";
    // A negative size means there is no slide show page.
    if (sizeOfFile(slideShow) < 0) return document;
    const std::string listFrame = "  <FRAME SRC=\"" + getURLfromFILE(slideShow) + "\" NAME=\"links\">";
    const std::string contentFrame = "  <FRAME SRC=\"" + getURLfromFILE(document) + "\" NAME=\"rechts\">";
    std::vector<std::string> lines = {"<HTML><HEAD>", "<TITLE>Torvale's Pagoro - Report</TITLE>"};
    // The setting decides the side of the narrow list. The order of the frames has to follow the
    // order of the widths in COLS.
    if (m_reports.settings.integer(Setting::ReportFrame) == 0)
        lines.insert(lines.end(), {"<FRAMESET COLS=\"150,*\" >", listFrame, contentFrame});
    else
        lines.insert(lines.end(), {"<FRAMESET COLS=\"*,150\" >", contentFrame, listFrame});
    lines.insert(lines.end(), {"</FRAMESET>", "</HEAD>", "<BODY>", "</BODY>", "</HTML>"});
    const std::string temp = withTrailingSlash(TempDir());
    if (!forceDirs(temp)) return document;
    // The name is fixed, so each call replaces the page of the one before. When it cannot be
    // written, the plain document is shown.
    const std::string page = temp + "tmp.htm";
    return savePage(page, lines) ? page : document;
}

}  // namespace pagoro

#include "links/LinkEditorLogic.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "import/QueueRecord.h"
#include "import/StoredLogin.h"
#include "links/LinksTexts.h"
#include "links/PermanentEntry.h"
#include "links/PermanentLinks.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "reports/FileSearch.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

namespace tx = texts::links;

constexpr std::string_view DefaultName = "document.htm";

bool isWebAddress(std::string_view url) { return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"); }

// A whole number with an optional sign.
bool readWhole(std::string_view text, long long& value) {
    // from_chars accepts a leading "-" but no "+", so the plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the end of the text refuses trailing characters such as in "12a"; a number too
    // large for long long fails through the error code.
    return error == std::errc() && end == text.data() + text.size();
}

// The text before the first "*", and the text after the last one (nothing without a "*").
std::string beforeFirstStar(const std::string& pattern) { return pattern.substr(0, pattern.find('*')); }

std::optional<std::string> afterLastStar(const std::string& pattern) {
    const std::size_t star = pattern.rfind('*');
    if (star == std::string::npos) return std::nullopt;
    return pattern.substr(star + 1);
}

// The login is split off before the file name is taken, so user name and password have no part in
// the pattern.
std::string searchPattern(const std::string& directory, const std::string& url) {
    return SternForJoker(directory, getURLFilename(splitLogin(url).url, DefaultName));
}

bool patternsCollide(const std::string& p, const std::string& q) {
    if (p == q) return true;
    if (beforeFirstStar(p) != beforeFirstStar(q)) return false;
    const auto pEnd = afterLastStar(p);
    const auto qEnd = afterLastStar(q);
    return (pEnd && q.find(*pEnd) != std::string::npos) || (qEnd && p.find(*qEnd) != std::string::npos);
}

}  // namespace

LinkEditorFields editorFieldsOf(const std::string& entryLine) {
    const PermanentEntry entry = readPermanentEntry(withPlainLogin(entryLine));
    LinkEditorFields fields;
    const LoginAddress login = splitLogin(entry.address);
    fields.userName = login.userName;
    fields.password = login.password;
    fields.url = login.url;
    if (const std::size_t post = fields.url.find("??"); post != std::string::npos) {
        fields.url.erase(post, 1);
        fields.post = true;
    }
    fields.referer = entry.referer;
    fields.title = entry.name;
    fields.directory = entry.directory;
    fields.dateDirectory = entry.dateDirectory;
    fields.overwrite = entry.overwrite;
    fields.checkModified = entry.checksModified();
    // "-500|200" gives from "500", fromEnd set and range "200". Without a bar the whole text is
    // the start and the range stays empty.
    if (!entry.range.empty()) {
        const std::size_t bar = entry.range.find('|');
        fields.from = entry.range.substr(0, bar);
        fields.range = bar == std::string::npos ? std::string() : entry.range.substr(bar + 1);
        if (fields.from.starts_with('-')) {
            fields.from.erase(0, 1);
            fields.fromEnd = true;
        }
    }
    // The temporary record serves only to take apart the level text, which entryOfFields writes as
    // "2" or, with a required text, "2|word".
    QueueRecord levels;
    levels.level = entry.level;
    fields.level = levels.LinkLevel();
    fields.mustContain = levels.MustContain();
    // A level outside 0 to 3 falls back to 0 and takes its required text with it. Writing clamps
    // instead, so a field value of 7 would be stored as 3.
    if (fields.level < 0 || fields.level > 3) {
        fields.level = 0;
        fields.mustContain.clear();
    }
    fields.thumbs = entry.thumbs;
    return fields;
}

// The scheme may stand anywhere in the text here, while isWebAddress wants it at the front.
bool postAllowed(const std::string& url) {
    return url.find('?') != std::string::npos && (containsNoCase(url, "http://") || containsNoCase(url, "https://"));
}

bool dateDirectoryAllowed(const std::string& directory) { return trim(directory).ends_with('/'); }

bool mustContainAllowed(int level) { return level >= 1; }

std::string entryOfFields(const LinkEditorFields& fields) {
    PermanentEntry entry;
    std::string address = trim(fields.url);
    if (fields.post) {
        // Doubles the first question mark, the reverse of what editorFieldsOf undoes. An address
        // without one has no place for the mark and stays as it is.
        if (const std::size_t query = address.find('?'); query != std::string::npos) address.insert(query, 1, '?');
    }
    entry.address = joinLogin(fields.userName, fields.password, address);
    entry.referer = trim(fields.referer);
    entry.name = fields.title;
    entry.directory = trim(fields.directory);
    entry.dateDirectory = fields.dateDirectory;
    entry.overwrite = fields.overwrite;
    entry.modified = boolToDigit(fields.checkModified);
    const std::string from = trim(fields.from);
    const std::string range = trim(fields.range);
    // A missing start is written as 0, so a range of "200" alone gives "0|200"; from "500" with
    // fromEnd gives "-500|200". When both texts are empty nothing is stored, and fromEnd has no
    // effect.
    if (!from.empty() || !range.empty()) entry.range = (fields.fromEnd ? "-" : "") + (from.empty() ? "0" : from) + "|" + range;
    entry.level = std::to_string(std::clamp(fields.level, 0, 3));
    if (!fields.mustContain.empty()) entry.level += "|" + fields.mustContain;
    entry.thumbs = fields.thumbs;
    return writePermanentEntry(entry);
}

// The edited entry is skipped so that it cannot collide with its own stored line. Empty lines are
// passed over but still counted, so the results are valid indexes into the given entries. These
// are read in their stored form, which suffices because the pattern leaves the login out.
std::vector<std::size_t> collidingEntries(const std::string& directory, const std::string& url,
                                          const std::vector<std::string>& entries, std::size_t editedIndex) {
    const std::string p = searchPattern(trim(directory), trim(url));
    std::vector<std::size_t> colliding;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k == editedIndex || entries[k].empty()) continue;
        const PermanentEntry other = readPermanentEntry(entries[k]);
        if (patternsCollide(p, searchPattern(other.directory, other.address))) colliding.push_back(k);
    }
    return colliding;
}

EditorSaveResult saveLinkEditor(LinkEditorFields& fields, PermanentLinks& links, std::size_t index, Dialogs& dialogs,
                                char language) {
    // Shows the message and returns an unsaved result that names the field to correct, so each
    // check can end the save in one statement.
    const auto refuse = [&](const std::string& text, MessageKind kind, unsigned buttons, EditorField focus) {
        dialogs.ShowMessageDialog(text, kind, language, buttons);
        return EditorSaveResult{false, focus};
    };
    if (index >= links.size()) return {};
    const std::string url = trim(fields.url);
    if (!isWebAddress(url))
        return refuse(pick(tx::InvalidURL, language, {fields.url}), MessageKind::Confirmation, mbOK, EditorField::Url);
    if (fields.title.empty())
        return refuse(pick(tx::NameMissing, language), MessageKind::Confirmation, mbOK, EditorField::Title);
    const std::string directory = trim(fields.directory);
    if (!directory.starts_with('/'))
        return refuse(pick(tx::InvalidDirectory, language, {fields.directory}), MessageKind::Confirmation, mbOK,
                      EditorField::Directory);

    const std::vector<std::size_t> colliding = collidingEntries(directory, url, links.entries(), index);
    if (!colliding.empty()) {
        std::string list;
        for (std::size_t k : colliding) {
            const PermanentEntry other = readPermanentEntry(links.entries()[k]);
            list += "\n\r( " + other.name + " :\n\r     " + other.directory + " )";
        }
        // A collision is only a warning: OK carries on with the save, any other answer leads back
        // to the directory field.
        if (dialogs.ShowMessageDialog(pick(tx::NamesNotDistinguishable, language, {list}), MessageKind::Confirmation,
                                      language, mbOK | mbCancel) != DialogResult::OK)
            return {false, EditorField::Directory};
    }

    const std::string configFile = links.configFile();
    if (configFile.empty() || !forceDirectories(directoryPart(configFile)))
        return refuse(pick(tx::ConfigDirectoryMissing, language, {directoryPart(configFile)}), MessageKind::Error, mbOK,
                      EditorField::None);

    // Once either text is filled the range must be a number: a start of "500" alone is refused,
    // while a range of "200" alone gets the start "0".
    if (!trim(fields.range).empty() || !trim(fields.from).empty()) {
        long long length = 0;
        long long start = 0;
        if (!readWhole(trim(fields.range), length))
            return refuse(pick(tx::InvalidRange, language), MessageKind::Information, mbOK, EditorField::Range);
        if (trim(fields.from).empty()) fields.from.assign(1, '0');  // not = "0": g++ 12 warns falsely (-Wrestrict)
        if (!readWhole(trim(fields.from), start))
            return refuse(pick(tx::InvalidRange, language), MessageKind::Information, mbOK, EditorField::From);
        // A typed sign moves into the flag: "-500" becomes "500" with fromEnd set. Otherwise
        // entryOfFields would put its own "-" in front and store "--500" when the flag was already
        // set.
        if (start < 0) {
            fields.from = std::to_string(-start);
            fields.fromEnd = true;
        }
    }

    // The password goes into the file protected; the list keeps the line as the file has it. An
    // entry whose password cannot be protected is not saved at all rather than without its login.
    const auto protectedEntry = protectedLoginLine(entryOfFields(fields));
    if (!protectedEntry)
        return refuse(pick(tx::LoginNotProtected, language, {ConfigHome() + "pagoro/key"}), MessageKind::Error, mbOK,
                      EditorField::None);
    // Kept as a copy, because set replaces the line in the list. It is needed when writing fails,
    // so that the list does not show a change that was reported as not saved.
    const std::string previous = links.entries()[index];
    links.set(index, *protectedEntry);
    std::string error;
    if (!links.write(false, &error)) {
        links.set(index, previous);
        return refuse(pick(tx::ListNotWritten, language, {error}), MessageKind::Error, mbOK, EditorField::None);
    }
    return {true, EditorField::None};
}

}  // namespace pagoro

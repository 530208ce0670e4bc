/*
 * Keeps the list of file types offered for selection, each entry a text "name|patterns" with a
 * check mark. Built-in types come first and cannot be edited or deleted; the user's own follow and
 * are stored under numbers starting at 0. The dialog handlers work on the entry at m_selected,
 * where -1 means none, so select or addTypeClick comes before editing. Check marks travel as a
 * text of positions such as "0;2;". Changes to the entries or their marks are reported through
 * changed.
 */
#include "config/FileTypes.h"

#include "text/RecordFields.h"
#include "text/TextCatalogue.h"

namespace pagoro {
namespace {

// The number a "types" field begins with: an optional sign, then digits; none reads as 0.
long leadingNumber(std::string_view field) {
    // "12abc" gives 12 and "-3" gives -3.
    std::size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    long value = 0;
    // Stopping once the value reaches a million keeps it at 9999999 or less, so a long run of
    // digits cannot overflow.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9' && value < 1000000; ++i)
        value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

}  // namespace

// Rebuilds the list from scratch, so earlier check marks and the selection are lost; apply a
// stored selection afterwards.
void FileTypes::load(char languageFlag, const UserStore& store) {
    m_entries.clear();
    m_selected = -1;
    for (const BilingualText* builtIn : {&texts::FileTypePictures, &texts::FileTypeMovies, &texts::FileTypeSounds})
        m_entries.push_back({pick(*builtIn, languageFlag)});
    for (std::size_t n = 0; m_entries.size() < MaxEntries; ++n) {
        const std::string value = store.read(UserStore::FileTypesSection, std::to_string(n));
        // The first missing or empty number ends the list, so stored types must be numbered
        // without gaps.
        if (value.empty()) break;
        m_entries.push_back({value});
    }
    changed();
}

std::string FileTypes::name(std::size_t index) const { return getField(entry(index), "|", "\"", 0); }

std::string FileTypes::patterns(std::size_t index) const { return getField(entry(index), "|", "\"", 1); }

void FileTypes::setChecked(std::size_t index, bool checked) {
    if (index >= m_entries.size() || m_entries[index].checked == checked) return;
    m_entries[index].checked = checked;
    changed();
}

// Only sets marks and clears none, so marks made before remain. "0;2;" checks the first and third
// entries; the empty field after the last ";" ends the loop.
void FileTypes::applySelection(std::string_view types) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::string field = getField(types, ";", "\"", static_cast<int>(i));
        if (field.empty()) break;
        const long position = leadingNumber(field);
        // Negative positions and those past the end are skipped, as the text may stem from a
        // longer list.
        if (position >= 0 && position < static_cast<long>(m_entries.size())) m_entries[position].checked = true;
    }
    changed();
}

std::string FileTypes::selectionText() const {
    std::string types;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].checked) types += std::to_string(i) + ";";
    return types;
}

// Joins the patterns of the checked entries with one ";" between them: "*.jpg;*.png" and "*.avi;"
// give "*.jpg;*.png;*.avi;".
std::string FileTypes::SelectedPatterns() const {
    std::string combined;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].checked) continue;
        const std::string list = patterns(i);
        combined += list;
        if (list.empty() || list.back() != ';') combined += ';';
    }
    return combined;
}

void FileTypes::select(int index) {
    m_selected = (index >= 0 && index < static_cast<int>(m_entries.size())) ? index : -1;
}

// Appends an empty entry and selects it. OKButtonClick later fills it in, or cancelButtonClick
// takes it away again.
bool FileTypes::addTypeClick(Dialogs& dialogs, char languageFlag) {
    if (m_entries.size() >= MaxEntries) {
        dialogs.ShowMessageDialog(pick(texts::MaximumFileTypes, languageFlag), MessageKind::Information,
                                  languageFlag, mbOK);
        return false;
    }
    m_entries.push_back({});
    m_selected = static_cast<int>(m_entries.size()) - 1;
    changed();
    return true;
}

std::optional<std::pair<std::string, std::string>> FileTypes::typePropertiesClick() const {
    if (m_selected < 0) return std::nullopt;
    return std::make_pair(name(m_selected), patterns(m_selected));
}

FileTypes::EditResult FileTypes::OKButtonClick(std::string_view name, std::string_view patterns, Dialogs& dialogs,
                                               char languageFlag, UserStore& store) {
    const auto inform = [&](const BilingualText& text) {
        dialogs.ShowMessageDialog(pick(text, languageFlag), MessageKind::Information, languageFlag, mbOK);
    };
    // The cast keeps the comparison signed, so -1 for no selection is also caught here and never
    // used as an index below.
    if (m_selected < static_cast<int>(BuiltInCount)) {
        inform(texts::BuiltInTypesUnchangeable);
        return EditResult::StayOpen;
    }
    if (name.empty()) {
        inform(texts::GiveTypeName);
        return EditResult::FocusName;
    }
    if (patterns.empty()) {
        inform(texts::GiveTypePatterns);
        return EditResult::FocusPatterns;
    }
    m_entries[m_selected].text = std::string(name) + "|" + std::string(patterns);
    std::string error;
    // The number is counted from the first user entry, matching the keys load reads. If writing
    // fails, the user is told but the edit stays in the list and the dialog closes.
    if (!store.write(UserStore::FileTypesSection, std::to_string(m_selected - BuiltInCount),
                     m_entries[m_selected].text, &error)) {
        dialogs.ShowMessageDialog(pick(texts::FileNotWritten, languageFlag, {store.path(), error}),
                                  MessageKind::Error, languageFlag, mbOK);
    }
    changed();
    return EditResult::Closed;
}

void FileTypes::cancelButtonClick() {
    // Empty text marks an entry just added and never confirmed; an existing type whose edit is
    // cancelled has text and stays.
    if (m_selected >= static_cast<int>(BuiltInCount) && m_entries[m_selected].text.empty()) {
        m_entries.erase(m_entries.begin() + m_selected);
        m_selected = -1;
        changed();
    }
}

void FileTypes::deleteTypeClick(Dialogs& dialogs, char languageFlag) {
    if (m_selected < 0) return;
    if (m_selected < static_cast<int>(BuiltInCount)) {
        dialogs.ShowMessageDialog(pick(texts::BuiltInTypesUndeletable, languageFlag), MessageKind::Information,
                                  languageFlag, mbOK);
        return;
    }
    // Any answer but Yes keeps the entry.
    if (dialogs.ShowMessageDialog(pick(texts::ReallyDeleteType, languageFlag), MessageKind::Warning, languageFlag,
                                  mbYes | mbCancel) != DialogResult::Yes)
        return;
    // Later entries move down one place, so the old index would name another type and is reset.
    // The stored section is not touched here; save rewrites it.
    m_entries.erase(m_entries.begin() + m_selected);
    m_selected = -1;
    changed();
}

void FileTypes::CheckListBox1ClickCheck(std::size_t index, bool checked, Dialogs& dialogs, char languageFlag) {
    // The change is made before the check, so unticking the last type brings a warning but is not
    // undone.
    setChecked(index, checked);
    if (selectionText().empty())
        dialogs.ShowMessageDialog(pick(texts::CheckAtLeastOneType, languageFlag), MessageKind::Warning, languageFlag,
                                  mbOK);
}

// Replaces the whole section and numbers the user's types afresh from 0, which closes any gap a
// deletion left and would otherwise end load early.
bool FileTypes::save(UserStore& store, std::string* error) const {
    std::vector<std::pair<std::string, std::string>> values;
    for (std::size_t i = BuiltInCount; i < m_entries.size(); ++i)
        values.emplace_back(std::to_string(i - BuiltInCount), m_entries[i].text);
    return store.replaceSection(UserStore::FileTypesSection, values, error);
}

void FileTypes::changed() const {
    // The callback is optional, so the list also works with no window attached.
    if (onChanged) onChanged();
}

}  // namespace pagoro

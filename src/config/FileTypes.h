#pragma once
// The named file types ("pictures" = "*.jpg;*.jpeg;*.gif;*.jpe") a configuration fetches:
// three built in, up to thirteen of the user's own kept in the user store, and the check marks
// of the configuration that combine into SelectedPatterns for the link scanner.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/UserStore.h"
#include "platform/Dialogs.h"

namespace pagoro {

class FileTypes {
public:
    static constexpr std::size_t MaxEntries = 16;
    static constexpr std::size_t BuiltInCount = 3;

    // What the properties dialog does after OK.
    enum class EditResult { StayOpen, FocusName, FocusPatterns, Closed };

    // The three built-in types in the language of the flag, then the user's own from the store
    // (value "0", "1", ... up to the first missing or empty one); nothing checked.
    void load(char languageFlag, const UserStore& store);

    std::size_t count() const { return m_entries.size(); }
    // An entry is name + "|" + patterns.
    const std::string& entry(std::size_t index) const { return m_entries[index].text; }
    std::string name(std::size_t index) const;
    std::string patterns(std::size_t index) const;
    bool isChecked(std::size_t index) const { return m_entries[index].checked; }
    void setChecked(std::size_t index, bool checked);

    // The "types" setting: positions of the checked entries, each followed by ";".
    void applySelection(std::string_view types);
    std::string selectionText() const;
    // The patterns of the checked entries in list order, each ending with ";".
    std::string SelectedPatterns() const;

    // The item selected in the list, or -1.
    int selected() const { return m_selected; }
    void select(int index);

    // "add": appends an empty entry and selects it (true: go on with the properties dialog);
    // refused with a message once the list is full.
    bool addTypeClick(Dialogs& dialogs, char languageFlag);
    // "properties": name and patterns of the selected entry to fill the dialog with.
    std::optional<std::pair<std::string, std::string>> typePropertiesClick() const;
    // OK of the properties dialog: checks the texts, stores the entry and writes it to the store at once.
    EditResult OKButtonClick(std::string_view name, std::string_view patterns, Dialogs& dialogs,
                             char languageFlag, UserStore& store);
    // Cancel of the properties dialog: an entry just added and still empty goes again.
    void cancelButtonClick();
    // "delete": built-in entries are refused; others after a question.
    void deleteTypeClick(Dialogs& dialogs, char languageFlag);
    // A check mark changed: warns when none is left.
    void CheckListBox1ClickCheck(std::size_t index, bool checked, Dialogs& dialogs, char languageFlag);

    // Rewrites the user's own types in the store (the built-in ones are never stored).
    bool save(UserStore& store, std::string* error = nullptr) const;

    // Called whenever entries, names or check marks changed (the list and SelectedPatterns to show again).
    std::function<void()> onChanged;

private:
    struct Entry {
        std::string text;
        bool checked = false;
    };
    void changed() const;

    std::vector<Entry> m_entries;
    int m_selected = -1;
};

}  // namespace pagoro

#pragma once
// What the link editor does without its window: an entry shown in its fields, the fields' enabling
// rules, and "save" with its checks in order (address, name, directory, names the report can tell
// apart, the configuration's directory, the range), each refusal shown through the dialogs and
// naming the field to focus.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace pagoro {

class PermanentLinks;

struct LinkEditorFields {
    std::string url;
    std::string referer;
    std::string title;
    std::string directory;
    std::string userName;
    std::string password;
    bool checkModified = false;
    bool post = false;
    bool thumbs = false;
    bool dateDirectory = false;
    bool overwrite = false;
    int level = 0;  // 0 to 3
    std::string mustContain;
    std::string from;
    std::string range;
    bool fromEnd = false;
};

// An entry in the editor's fields: the login prefix in user name and password (a protected password
// opened; one that cannot be opened is left empty), "??" shown as "?" with the POST box checked, a
// range start with "-" shown without it and "from end" checked, an unreadable level as 0 without a
// filter.
LinkEditorFields editorFieldsOf(const std::string& entry);

// The enabling rules: POST only for a web address with a query; the date directory only for a
// directory template (ending in "/"); the must-contain text only from level 1 on.
bool postAllowed(const std::string& url);
bool dateDirectoryAllowed(const std::string& directory);
bool mustContainAllowed(int level);

enum class EditorField { None, Url, Title, Directory, From, Range };

struct EditorSaveResult {
    bool saved = false;
    EditorField focus = EditorField::None;  // the field to focus after a refusal
};

// The checks of "save", stopping at the first refusal; on success the entry is stored at index
// (password protected) and the section written. A start typed negative is turned positive with
// "from end" checked in fields, as the window then shows it.
EditorSaveResult saveLinkEditor(LinkEditorFields& fields, PermanentLinks& links, std::size_t index, Dialogs& dialogs,
                                char language);

// The entry line the fields make (plain password), without any check.
std::string entryOfFields(const LinkEditorFields& fields);

// The indices of the other entries whose files the report could not tell from those of this save
// directory and address: their search patterns (SternForJoker) are equal, or agree before the first
// "*" while the text after the last "*" of one occurs in the other.
std::vector<std::size_t> collidingEntries(const std::string& directory, const std::string& url,
                                          const std::vector<std::string>& entries, std::size_t editedIndex);

}  // namespace pagoro

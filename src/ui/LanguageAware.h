#pragma once
// Every window shows its captions in the language of LanguageFlag; switching the language in the
// configuration window asks each registered window to set its texts again.

#include <vector>

namespace pagoro {

class LanguageAware {
public:
    virtual ~LanguageAware() = default;
    // Sets every caption, hint and menu text of the window for language ('g' German, else English).
    virtual void LanguageCaptions(char language) = 0;
};

// The windows of this run, told in creation order when the language changes.
class LanguageRegistry {
public:
    void add(LanguageAware* window) { m_windows.push_back(window); }
    void switchTo(char language) {
        for (LanguageAware* window : m_windows) window->LanguageCaptions(language);
    }

private:
    std::vector<LanguageAware*> m_windows;
};

}  // namespace pagoro

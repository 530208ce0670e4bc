// Compiled into every test program (not into the support library, whose members are linked only
// when referenced): the program runs with a home and XDG directories of its own, so a test that
// forgets to redirect them never writes into the user's files (user store, default.pgr, group
// logs). Tests that care set their own on top.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class PrivateHome {
public:
    PrivateHome() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "pagoro-home-XXXXXX").string();
        if (error || mkdtemp(pattern.data()) == nullptr) return;
        m_root = pattern;
        setenv("HOME", m_root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root + "/.local/share").c_str(), 1);
    }
    ~PrivateHome() {
        if (m_root.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

private:
    std::string m_root;
};

const PrivateHome privateHome;

}  // namespace

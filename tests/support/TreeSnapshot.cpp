#include "support/TreeSnapshot.h"

#include <filesystem>

#include "support/TempDirectory.h"

namespace pagoro::test {

TreeSnapshot snapshotOf(const std::string& directory) {
    namespace fs = std::filesystem;
    TreeSnapshot snapshot;
    std::error_code error;
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string relative = fs::relative(it->path(), directory).string();
        std::error_code typeError;
        if (it->is_symlink(typeError))
            snapshot[relative] = "link:" + fs::read_symlink(it->path(), typeError).string();
        else if (it->is_directory(typeError))
            snapshot[relative] = "dir";
        else
            snapshot[relative] = "file:" + readFile(it->path().string());
    }
    return snapshot;
}

}  // namespace pagoro::test

#pragma once
// Paths below a download directory reached only where they belong: a symbolic link planted inside
// the download directory (a cache, an import directory, a log) may lead elsewhere in it, but never
// out. Every writer, remover and reader of the download directory asks here before it touches a
// path; the platform's own writers (AtomicFile, FileSystem, MappedFile) ask by themselves.
//
// The download directories of the run are registered once (a run may change its directory, so
// there may be several). A path below none of them is not looked at.

#include <functional>
#include <string>

namespace pagoro {

// From now on, paths below the directory are checked. The directory need not exist yet.
void addContainedRoot(const std::string& directory);

// Forgets every registered directory and every link already reported (for a new run and for tests).
void clearContainedRoots();

// The first symbolic link on the way from its download directory to the path that leads out of
// that directory, or whose target does not exist; empty when the path may be used. Only the part
// that exists is looked at: what is missing will be created as real directories and files.
std::string linkLeadingOut(const std::string& path);

// True when the path may be used. Otherwise false; *error (when given) holds a reason naming the
// link, and the refusal reporter hears of the link (once per link and run).
bool usableInside(const std::string& path, std::string* error = nullptr);

// While one lives on a thread, a directory below a registered one that was seen to be a real
// directory (no link) is not looked at again on the way to its files: the saving of one file
// reaches the same directories several times. Scopes nest; the last one to end forgets all.
class OneLookAtDirectories {
public:
    OneLookAtDirectories();
    ~OneLookAtDirectories();
    OneLookAtDirectories(const OneLookAtDirectories&) = delete;
    OneLookAtDirectories& operator=(const OneLookAtDirectories&) = delete;
};

// True inside a OneLookAtDirectories when the directory was seen to be a real directory.
bool knownRealDirectory(const std::string& path);

// The directory and everything below it are looked at again on the next way through them: it
// is removed or renamed (removeInside does this by itself).
void forgetDirectory(const std::string& directory);

// Removes a file or an empty directory (a link itself, never what it leads to) after checking the
// directories on the way; true when nothing of that name is left.
bool removeInside(const std::string& path);

// Who tells the user about a refused link; without one, refusals are only returned.
void setLinkRefusalReporter(std::function<void(const std::string& link)> reporter);

}  // namespace pagoro

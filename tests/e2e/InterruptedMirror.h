#pragma once
// A headless mirror of slow pictures that a test stops and continues: the pictures' bytes and
// slow answers, the partial files below the download directory, and a watch over that directory
// (cache included) that no picture ever stands there cut or wrong under a real name.

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "E2eFixture.h"

namespace pagoro::test {

class InterruptedMirror : public E2eTest {
protected:
    // size bytes that differ from picture to picture (seed).
    static std::string pictureBytes(std::size_t size, unsigned seed);
    // The picture's answer: about 200 KB a second per connection, in ranges when asked, with its
    // ETag; its bytes are kept to be compared.
    HttpResponse slowPicture(const std::string& name, const std::string& bytes, const std::string& type,
                             bool ranges);

    // Fails the test for any file below the download directory, named like a picture (its first
    // three letters), that is not the whole picture; partial files are what may hold less.
    void expectNothingCut();
    // The partial files below the download directory, by the name of their target, and their sizes.
    std::map<std::string, std::uintmax_t> partials() const;
    // Runs the binary to its end, looking at the files all along.
    HeadlessResult runWatched(const std::vector<std::string>& arguments);

    std::map<std::string, std::string> pictures;  // file name -> bytes
    std::map<std::filesystem::path, std::uintmax_t> checked;
    std::set<std::filesystem::path> reported;
};

}  // namespace pagoro::test

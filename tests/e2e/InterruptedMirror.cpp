/*
 * Builds slow picture answers and watches the files a mirror writes from them. The bytes kept for
 * each answer are what the watch compares with, so answers must be made before the run starts. The
 * watch polls from the event loop while the child process runs.
 */
#include "InterruptedMirror.h"

#include "support/EventLoop.h"

namespace pagoro::test {

namespace fs = std::filesystem;

std::string InterruptedMirror::pictureBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned value = 7919u * (seed + 1);
    for (char& byte : bytes) {
        // Unsigned overflow wraps, so a seed repeats its bytes; the low bits of such a generator
        // have short periods, hence the shift.
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 16);
    }
    return bytes;
}

HttpResponse InterruptedMirror::slowPicture(const std::string& name, const std::string& bytes,
                                            const std::string& type, bool ranges) {
    pictures[name] = bytes;
    HttpResponse picture = HttpResponse::ok(bytes, type);
    picture.entityTag = "\"" + name + "\"";
    picture.ranges = ranges;
    picture.fault = HttpFault::Slow;
    // 160 KB leave in 40 chunks, about 0.8 s.
    picture.chunkSize = 4096;
    picture.chunkDelayMs = 20;
    return picture;
}

void InterruptedMirror::expectNothingCut() {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(dl(), error)) {
        if (!entry.is_regular_file(error)) continue;
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".part")) continue;
        for (const auto& [picture, bytes] : pictures) {
            // Pictures sharing their first three characters would be held against each other's
            // bytes and fail.
            if (name.find(picture.substr(0, 3)) != 0) continue;
            const std::uintmax_t size = entry.file_size(error);
            if (error) break;  // renamed or removed meanwhile
            // The bytes are read again only when the size has changed, which keeps frequent polls
            // cheap.
            const bool whole = size == bytes.size() &&
                               (checked[entry.path()] == size || readFile(entry.path().string()) == bytes);
            if (!whole && reported.insert(entry.path()).second)
                ADD_FAILURE() << "cut or wrong file " << entry.path() << " of " << size << " bytes";
            checked[entry.path()] = size;
        }
    }
}

std::map<std::string, std::uintmax_t> InterruptedMirror::partials() const {
    std::map<std::string, std::uintmax_t> found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(dl(), error))
        if (entry.is_regular_file(error) && entry.path().extension() == ".part")
            found[entry.path().stem().string()] = entry.file_size(error);
    return found;
}

HeadlessResult InterruptedMirror::runWatched(const std::vector<std::string>& arguments) {
    HeadlessProcess process(userDirectories());
    process.start(arguments);
    spinUntil(
        [&] {
            expectNothingCut();
            return !process.running();
        },
        60000);
    // Past the 60 s, the program has one more second before it is killed.
    return process.wait(1000);
}

}  // namespace pagoro::test

#include "import/ImportCopies.h"

#include <deque>
#include <filesystem>
#include <limits>
#include <unordered_set>

#include "import/AddressRewriter.h"
#include "import/SavedFile.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "text/StringHelpers.h"

namespace pagoro {

class ImportCopies::Import {
public:
    std::string root;  // ends in "/"
    static constexpr int NoLevel = std::numeric_limits<int>::min();
    struct Copy {
        std::string plannedPath;
        std::string path;
        bool saved = false;
        // Link levels left; NoLevel for a file that is not followed.
        int level = NoLevel;
    };
    // Addresses are kept once (the index holds views of them, which a deque never moves); files
    // name them by number, so a site of many pages with many links each costs a few bytes per link.
    std::deque<std::string> addresses;
    std::unordered_map<std::string_view, std::uint32_t> numbers;
    std::vector<Copy> copies;  // per address number
    std::unordered_map<std::string, std::uint32_t> byPlannedPath;
    struct FileLink {
        std::uint32_t address;
        LinkKind kind;
        std::uint32_t placeholderText;  // index into placeholderTexts
    };
    struct WrittenFile {
        std::string path;
        bool stylesheet;
        std::vector<FileLink> links;
    };
    std::vector<WrittenFile> files;
    // The files by the hash of their path (a site of many pages would hold every path twice).
    std::unordered_multimap<std::size_t, std::uint32_t> filesByPathHash;
    WrittenFile* file(const std::string& path) {
        const auto [from, to] = filesByPathHash.equal_range(std::hash<std::string>{}(path));
        for (auto it = from; it != to; ++it)
            if (files[it->second].path == path) return &files[it->second];
        return nullptr;
    }
    // The names written in pages for placeholders, each kept once: a page links to one address
    // many times with the same name.
    std::deque<std::string> placeholderTexts;
    std::unordered_map<std::string_view, std::uint32_t> placeholderTextNumbers;
    // Every placeholder page written (path, address); the first one per address is the one
    // later links point at.
    std::vector<std::pair<std::string, std::uint32_t>> placeholders;
    std::unordered_map<std::uint32_t, std::uint32_t> firstPlaceholder;

    std::uint32_t number(const std::string& address) {
        if (const auto found = numbers.find(address); found != numbers.end()) return found->second;
        const auto n = static_cast<std::uint32_t>(addresses.size());
        addresses.push_back(address);
        copies.emplace_back();
        numbers.emplace(addresses.back(), n);
        return n;
    }
    std::uint32_t placeholderText(const std::string& text) {
        if (const auto found = placeholderTextNumbers.find(text); found != placeholderTextNumbers.end())
            return found->second;
        const auto n = static_cast<std::uint32_t>(placeholderTexts.size());
        placeholderTexts.push_back(text);
        placeholderTextNumbers.emplace(placeholderTexts.back(), n);
        return n;
    }
    const Copy* copy(const std::string& address) const {
        const auto found = numbers.find(address);
        if (found == numbers.end() || copies[found->second].plannedPath.empty()) return nullptr;
        return &copies[found->second];
    }
};

ImportCopies::ImportCopies() = default;
ImportCopies::~ImportCopies() = default;

std::string relativePath(const std::string& fromDirectory, const std::string& toFile) {
    return std::filesystem::path(toFile).lexically_relative(std::filesystem::path(fromDirectory)).generic_string();
}

ImportCopies::Import* ImportCopies::importHolding(const std::string& path) const {
    Import* best = nullptr;
    for (const auto& import : m_imports) {
        if (path.starts_with(import->root) && (!best || import->root.size() > best->root.size()))
            best = import.get();
    }
    return best;
}

ImportCopies::Import& ImportCopies::importOf(const std::string& path, bool direct) {
    const std::string directory = withTrailingSlash(directoryPart(path));
    if (Import* holding = importHolding(path); holding && (!direct || holding->root == directory)) return *holding;
    auto import = std::make_unique<Import>();
    import->root = directory;
    m_imports.push_back(std::move(import));
    return *m_imports.back();
}

std::optional<std::string> ImportCopies::copyOf(Import& import, const std::string& address) const {
    const Import::Copy* copy = import.copy(address);
    if (!copy) return std::nullopt;
    return copy->saved ? copy->path : copy->plannedPath;
}

void ImportCopies::planned(Import& import, const std::string& address, const std::string& path,
                           std::optional<int> level) {
    const std::uint32_t n = import.number(address);
    Import::Copy& copy = import.copies[n];
    if (!copy.plannedPath.empty()) return;
    copy.plannedPath = path;
    if (level) copy.level = *level;
    import.byPlannedPath.emplace(path, n);
}

std::optional<std::string> ImportCopies::deepened(Import& import, const std::string& address, int level) {
    const auto found = import.numbers.find(address);
    if (found == import.numbers.end()) return std::nullopt;
    Import::Copy& copy = import.copies[found->second];
    if (copy.plannedPath.empty() || level <= copy.level) return std::nullopt;
    const bool wasFollowed = copy.level != Import::NoLevel;
    copy.level = level;
    // A copy without a level yet was never scanned: it takes the level when it arrives.
    if (!wasFollowed || !copy.saved) return std::nullopt;
    const Import::WrittenFile* file = import.file(copy.path);
    if (!file || file->stylesheet) return std::nullopt;
    return copy.path;
}

std::optional<int> ImportCopies::levelOf(Import& import, const std::string& address) const {
    const auto found = import.numbers.find(address);
    if (found == import.numbers.end()) return std::nullopt;
    const int level = import.copies[found->second].level;
    if (level == Import::NoLevel) return std::nullopt;
    return level;
}

void ImportCopies::scannedAt(Import& import, const std::string& address, int level) {
    import.copies[import.number(address)].level = level;
}

std::optional<std::unordered_map<std::string, std::string>> ImportCopies::addressesWritten(
    Import& import, const std::string& path) const {
    const Import::WrittenFile* file = import.file(path);
    if (!file) return std::nullopt;
    const std::string directory = withTrailingSlash(directoryPart(path));
    std::unordered_map<std::string, std::string> written;
    for (const Import::FileLink& link : file->links) {
        const Import::Copy& copy = import.copies[link.address];
        const std::string& address = import.addresses[link.address];
        switch (link.kind) {
            case LinkKind::Copy:
                // Planned when the page was written, or saved (under another name) when it was
                // written again.
                if (!copy.plannedPath.empty()) written.emplace(relativePath(directory, copy.plannedPath), address);
                if (copy.saved) written.emplace(relativePath(directory, copy.path), address);
                break;
            case LinkKind::Placeholder: written.emplace(import.placeholderTexts[link.placeholderText], address); break;
            case LinkKind::Address: break;  // written as the address itself
        }
    }
    return written;
}

void ImportCopies::saved(const std::string& plannedPath, const std::string& path, const std::string& finalAddress) {
    Import* import = importHolding(plannedPath);
    if (!import) return;
    std::uint32_t n = 0;
    if (const auto found = import->byPlannedPath.find(plannedPath); found != import->byPlannedPath.end()) {
        n = found->second;
    } else if (!finalAddress.empty()) {
        // A page saved without a line of this import (the imported page itself).
        n = import->number(finalAddress);
        if (import->copies[n].plannedPath.empty()) {
            import->copies[n].plannedPath = plannedPath;
            import->byPlannedPath.emplace(plannedPath, n);
        }
    } else {
        return;
    }
    import->copies[n].path = path;
    import->copies[n].saved = true;
    // A redirect's target is the same file.
    if (!finalAddress.empty() && finalAddress != import->addresses[n]) {
        const std::uint32_t target = import->number(finalAddress);
        Import::Copy& copy = import->copies[target];
        if (copy.plannedPath.empty() || !copy.saved) copy = import->copies[n];
    }
}

void ImportCopies::fileWritten(Import& import, const std::string& path, bool stylesheet,
                               const std::vector<Link>& links) {
    Import::WrittenFile file{path, stylesheet, {}};
    file.links.reserve(links.size());
    for (const Link& link : links) {
        const std::uint32_t text = link.kind == LinkKind::Placeholder ? import.placeholderText(link.text) : 0;
        file.links.push_back({import.number(link.address), link.kind, text});
    }
    if (Import::WrittenFile* earlier = import.file(path)) {
        *earlier = std::move(file);
        return;
    }
    import.filesByPathHash.emplace(std::hash<std::string>{}(path), static_cast<std::uint32_t>(import.files.size()));
    import.files.push_back(std::move(file));
}

void ImportCopies::placeholderWritten(Import& import, const std::string& path, const std::string& address) {
    const std::uint32_t n = import.number(address);
    import.firstPlaceholder.try_emplace(n, static_cast<std::uint32_t>(import.placeholders.size()));
    import.placeholders.emplace_back(path, n);
}

std::optional<std::string> ImportCopies::placeholderOf(Import& import, const std::string& address) const {
    const auto number = import.numbers.find(address);
    if (number == import.numbers.end()) return std::nullopt;
    const auto found = import.firstPlaceholder.find(number->second);
    if (found == import.firstPlaceholder.end()) return std::nullopt;
    return import.placeholders[found->second].first;
}

void ImportCopies::finish() {
    for (const auto& import : m_imports) {
        for (const Import::WrittenFile& file : import->files) {
            const std::string directory = withTrailingSlash(directoryPart(file.path));
            std::unordered_map<std::string, std::string> changes;
            for (const Import::FileLink& link : file.links) {
                const Import::Copy& copy = import->copies[link.address];
                const std::string& address = import->addresses[link.address];
                std::string written;
                switch (link.kind) {
                    case LinkKind::Copy:
                        if (copy.plannedPath.empty()) continue;
                        written = relativePath(directory, copy.plannedPath);
                        break;
                    case LinkKind::Address: written = address; break;
                    case LinkKind::Placeholder: written = import->placeholderTexts[link.placeholderText]; break;
                }
                std::string wanted = written;
                if (copy.saved) {
                    wanted = relativePath(directory, copy.path);
                } else if (link.kind == LinkKind::Copy) {
                    wanted = address;  // the copy never arrived: the link leads to the original
                }
                if (wanted != written) changes.emplace(written, wanted);
            }
            if (changes.empty()) continue;
            const auto content = MappedFile::open(file.path);
            if (!content) continue;
            const AddressLookup lookup = [&](const std::string& address) -> std::optional<std::string> {
                const auto found = changes.find(address);
                if (found == changes.end()) return std::nullopt;
                return found->second;
            };
            if (file.stylesheet) {
                const std::string rewritten = rewriteStylesheetAddresses(content->view(), lookup);
                if (rewritten != content->view()) writeSavedFile(file.path, rewritten);
                continue;
            }
            // A page is rewritten piece by piece into its new file, which replaces it only when
            // anything changed.
            SavedFileWriter writer(file.path);
            if (rewritePageAddresses(
                    content->view(), lookup, [&](std::string_view piece) { writer.append(piece); },
                    [&] { content->release(); }))
                writer.commit();
        }
        // A placeholder whose address was saved goes, unless the copy took its very name.
        std::unordered_set<std::string> savedPaths;
        for (const Import::Copy& copy : import->copies)
            if (copy.saved) savedPaths.insert(copy.path);
        for (const auto& [path, address] : import->placeholders) {
            if (!import->copies[address].saved || savedPaths.contains(path)) continue;
            removeInside(path);
        }
    }
    m_imports.clear();
}

}  // namespace pagoro

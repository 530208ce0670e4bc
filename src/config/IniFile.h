#pragma once
// Settings files (".pgr", "Pagoro.url", "Pagoro.ini", the user store): sections in square
// brackets and key=value lines. Names match without regard to case, values are kept byte for
// byte but for the blanks after "=" (blanks around "=" belong to neither key nor value), a value
// reads as at most 1023 bytes, lines starting with ";" or "#" are comments (kept when the file is
// written again), lines are written with CR LF, and the file is replaced atomically so a crash or
// a full disk never leaves it half-written. Sections and keys are found through indexes by their
// lower-case names, so reading or writing a file of many keys costs time in proportion to its size.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pagoro {

class IniFile {
public:
    static constexpr std::size_t MaxValueLength = 1023;

    IniFile() = default;
    // Reads the file; a missing or unreadable file reads as empty.
    explicit IniFile(std::string path);
    // Reads text held in memory (LF, CR LF or CR line ends).
    static IniFile fromText(std::string_view text);

    const std::string& path() const { return m_path; }
    void setPath(std::string path) { m_path = std::move(path); }

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Whether the file holds a longer value for the key than value() gives.
    bool valueCut(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // A line break inside a value would start a new line of the file, so it becomes a blank.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void deleteKey(std::string_view section, std::string_view key);
    void eraseSection(std::string_view section);

    // The whole file as written: CR LF line ends.
    std::string text() const;
    // Replaces the file at path() atomically; on failure the old file stays whole and
    // *error names the file and the reason.
    bool save(std::string* error = nullptr) const;

private:
    struct Line {
        std::string key;    // empty for a line that is no key=value line (kept as it stands)
        std::string value;  // the value, or the whole line when key is empty
    };
    struct Section {
        std::string name;  // empty for the lines before the first section
        std::vector<Line> lines;
        // Lower-case key -> the first of its lines.
        std::unordered_map<std::string, std::size_t> keyIndex;

        void addLine(Line line);
        void reindex();
        const Line* find(std::string_view key) const;
    };

    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    Section& addSection(std::string name);
    void reindexSections();
    void parse(std::string_view text);

    std::string m_path;
    std::vector<Section> m_sections;
    // Lower-case section name -> the first section of that name.
    std::unordered_map<std::string, std::size_t> m_sectionIndex;
};

}  // namespace pagoro

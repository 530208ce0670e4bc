#include "config/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Each CR and each LF becomes a blank of its own, so CR LF turns into two blanks and the length
// stays the same.
std::string withoutLineBreaks(std::string_view value) {
    std::string result(value);
    for (char& c : result)
        if (c == '\r' || c == '\n') c = ' ';
    return result;
}

}  // namespace

void IniFile::Section::addLine(Line line) {
    if (!line.key.empty()) keyIndex.try_emplace(asciiLower(line.key), lines.size());
    lines.push_back(std::move(line));
}

void IniFile::Section::reindex() {
    keyIndex.clear();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].key.empty()) keyIndex.try_emplace(asciiLower(lines[i].key), i);
}

const IniFile::Line* IniFile::Section::find(std::string_view key) const {
    const auto found = keyIndex.find(asciiLower(key));
    return found == keyIndex.end() ? nullptr : &lines[found->second];
}

IniFile::Section& IniFile::addSection(std::string name) {
    if (!name.empty()) m_sectionIndex.try_emplace(asciiLower(name), m_sections.size());
    m_sections.push_back({std::move(name), {}, {}});
    return m_sections.back();
}

void IniFile::reindexSections() {
    m_sectionIndex.clear();
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        if (!m_sections[i].name.empty()) m_sectionIndex.try_emplace(asciiLower(m_sections[i].name), i);
}

// A file that cannot be read leaves m_sections empty, without even the nameless first section;
// writeString adds that one when it is needed.
IniFile::IniFile(std::string path) : m_path(std::move(path)) {
    if (auto content = readWholeFile(m_path)) parse(*content);
}

IniFile IniFile::fromText(std::string_view text) {
    IniFile file;
    file.parse(text);
    return file;
}

void IniFile::parse(std::string_view text) {
    m_sections.clear();
    m_sectionIndex.clear();
    addSection({});
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::size_t next;
        if (end == std::string_view::npos) {
            end = next = text.size();
        } else {
            next = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
        }
        const std::string_view raw = text.substr(start, end - start);
        start = next;

        const std::string_view line = trimBlanks(raw);
        const std::size_t closing = line.find(']');
        if (!line.empty() && line.front() == '[' && closing != std::string_view::npos) {
            addSection(std::string(trimBlanks(line.substr(1, closing - 1))));
            continue;
        }
        // A comment line (";" or "#" first) is kept as it stands, whatever it holds.
        const bool comment = !line.empty() && (line.front() == ';' || line.front() == '#');
        const std::size_t equals = comment ? std::string_view::npos : raw.find('=');
        const std::string_view key = equals == std::string_view::npos ? "" : trimBlanks(raw.substr(0, equals));
        if (!key.empty()) {
            // Blanks around "=" belong to neither side: "Dir = /x/" means "/x/".
            std::string_view value = raw.substr(equals + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            m_sections.back().addLine({std::string(key), std::string(value)});
        } else if (!line.empty()) {
            m_sections.back().addLine({"", std::string(raw)});
        }
    }
}

IniFile::Section* IniFile::findSection(std::string_view name) {
    if (name.empty()) return nullptr;
    const auto found = m_sectionIndex.find(asciiLower(name));
    return found == m_sectionIndex.end() ? nullptr : &m_sections[found->second];
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
    return const_cast<IniFile*>(this)->findSection(name);
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    if (const Section* found = findSection(section))
        if (const Line* line = found->find(key)) return cutUtf8(line->value, MaxValueLength);
    return std::nullopt;
}

bool IniFile::valueCut(std::string_view section, std::string_view key) const {
    const Section* found = findSection(section);
    const Line* line = found ? found->find(key) : nullptr;
    return line != nullptr && line->value.size() > MaxValueLength;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    auto found = value(section, key);
    return found ? *found : std::string(defaultValue);
}

bool IniFile::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const auto& section : m_sections)
        if (!section.name.empty()) names.push_back(section.name);
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* found = findSection(section))
        for (const auto& line : found->lines)
            if (!line.key.empty()) names.push_back(line.key);
    return names;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    Section* target = findSection(section);
    if (!target) {
        if (m_sections.empty()) addSection({});
        target = &addSection(std::string(section));
    }
    if (const auto found = target->keyIndex.find(asciiLower(key)); found != target->keyIndex.end()) {
        Line& line = target->lines[found->second];
        line.key = std::string(key);
        line.value = withoutLineBreaks(value);
        return;
    }
    target->addLine({std::string(key), withoutLineBreaks(value)});
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    if (Section* found = findSection(section); found && found->find(key)) {
        const std::string lower = asciiLower(key);
        std::erase_if(found->lines, [&](const Line& line) { return !line.key.empty() && asciiLower(line.key) == lower; });
        found->reindex();
    }
}

void IniFile::eraseSection(std::string_view section) {
    if (!findSection(section)) return;
    const std::string lower = asciiLower(section);
    std::erase_if(m_sections, [&](const Section& s) { return !s.name.empty() && asciiLower(s.name) == lower; });
    reindexSections();
}

std::string IniFile::text() const {
    std::string out;
    bool first = true;
    for (const auto& section : m_sections) {
        if (section.name.empty() && section.lines.empty()) continue;
        if (!section.name.empty()) {
            // A blank line separates a section from what was written before it; at the very start
            // there is none.
            if (!first) out += "\r\n";
            out += "[" + section.name + "]\r\n";
        }
        for (const auto& line : section.lines)
            out += line.key.empty() ? line.value + "\r\n" : line.key + "=" + line.value + "\r\n";
        first = false;
    }
    return out;
}

bool IniFile::save(std::string* error) const { return replaceFileAtomically(m_path, text(), error); }

}  // namespace pagoro

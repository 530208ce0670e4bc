#include "import/QueueRecord.h"

#include <charconv>
#include <limits>
#include <vector>

#include "text/StringHelpers.h"

namespace pagoro {

namespace {

constexpr char TextQuote = '"';
// The lists are enclosed in this byte instead of the double quote, as lines of every version do.
constexpr char ListQuote = static_cast<char>(0xB0);
constexpr int ListsStart = 10;

// The fields of a line from `pos` on, at most `maxFields` of them, each without its quotes.
// Inside quotes ";" is text and a doubled quote stands for one quote; a quote pair outside quotes
// ("" as a whole field) opens and closes an empty part. `pos` ends where the next field starts.
// *unclosed is set when a field ends inside quotes (the line was cut there).
std::vector<std::string> readFields(std::string_view line, std::size_t& pos, char quote, int maxFields,
                                    bool* unclosed = nullptr) {
    std::vector<std::string> fields;
    while (pos < line.size() && static_cast<int>(fields.size()) < maxFields) {
        std::string field;
        bool inQuotes = false;
        while (pos < line.size()) {
            const char c = line[pos];
            if (inQuotes) {
                if (c != quote) {
                    field += c;
                } else if (pos + 1 < line.size() && line[pos + 1] == quote) {
                    field += quote;
                    ++pos;
                } else {
                    inQuotes = false;
                }
            } else if (c == ';') {
                break;
            } else if (c == quote) {
                inQuotes = true;
            } else {
                field += c;
            }
            ++pos;
        }
        if (inQuotes && unclosed) *unclosed = true;
        fields.push_back(std::move(field));
        if (pos < line.size()) ++pos;  // the ";" behind the field
    }
    return fields;
}

// The text enclosed in the quote byte, every quote byte inside it doubled.
std::string quoted(std::string_view text, char quote) {
    std::string result(1, quote);
    for (const char c : text) {
        result += c;
        if (c == quote) result += quote;
    }
    result += quote;
    return result;
}

// A text field: in double quotes when not empty.
std::string textField(std::string_view text) {
    return text.empty() ? std::string() : quoted(text, TextQuote);
}

// A field normally written bare (a number, a flag) is quoted only when it would not read back.
std::string bareField(std::string_view text) {
    return text.find_first_of(";\"") == std::string_view::npos ? std::string(text) : quoted(text, TextQuote);
}

bool isModifiedFlag(std::string_view mode) {
    return mode.empty() || mode == "0" || mode == "1" || mode == "-1";
}

// An item of a comma text needs quotes when it is empty (a list holding one empty item must not
// read back as an empty list) or holds a blank, comma, quote or control character.
bool needsCommaQuotes(std::string_view item) {
    if (item.empty()) return true;
    for (const char c : item) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F || c == ',' || c == '"') return true;
    }
    return false;
}

std::string commaText(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ',';
        text += needsCommaQuotes(items[i]) ? quoted(items[i], '"') : items[i];
    }
    return text;
}

// Items separated by ","; an item starting with a double quote runs to the closing quote, a doubled
// quote inside standing for one. Anything between a closing quote and the next "," is kept as text.
std::vector<std::string> splitCommaText(std::string_view text) {
    std::vector<std::string> items;
    if (text.empty()) return items;
    std::size_t pos = 0;
    while (true) {
        std::string item;
        if (pos < text.size() && text[pos] == '"') {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == '"') {
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        item += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                item += text[pos++];
            }
        }
        const std::size_t comma = std::min(text.find(',', pos), text.size());
        item.append(text.substr(pos, comma - pos));
        items.push_back(std::move(item));
        if (comma == text.size()) break;
        pos = comma + 1;
    }
    return items;
}

// A whole text read as a decimal integer with an optional sign; nothing when it is not one.
bool readInteger(std::string_view text, std::int64_t& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::int64_t integerOrZero(std::string_view text) {
    std::int64_t value = 0;
    return readInteger(text, value) ? value : 0;
}

std::string_view beforeBar(std::string_view text) {
    return text.substr(0, text.find('|'));
}

std::string_view afterBar(std::string_view text) {
    const std::size_t bar = text.find('|');
    return bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
}

bool levelReadable(std::string_view level, int& value) {
    std::int64_t wide = 0;
    if (!readInteger(beforeBar(level), wide)) return false;
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(wide);
    return true;
}

}  // namespace

LoginAddress splitLogin(std::string_view address) {
    for (std::size_t bar = address.find('|'); bar != std::string_view::npos; bar = address.find('|', bar + 1)) {
        const std::string_view rest = address.substr(bar + 1);
        if (!startsWithNoCase(rest, "http://") && !startsWithNoCase(rest, "https://") &&
            !startsWithNoCase(rest, "ftp://")) {
            continue;
        }
        const std::string_view login = address.substr(0, bar);
        const std::size_t colon = login.find(':');
        LoginAddress parts;
        parts.userName = login.substr(0, colon);
        if (colon != std::string_view::npos) parts.password = login.substr(colon + 1);
        parts.url = rest;
        return parts;
    }
    return {{}, {}, std::string(address)};
}

std::string joinLogin(std::string_view userName, std::string_view password, std::string_view url) {
    if (userName.empty() || password.empty()) return std::string(url);
    return std::string(userName) + ":" + std::string(password) + "|" + std::string(url);
}

std::string QueueRecord::URL() const {
    return splitLogin(address).url;
}

std::string QueueRecord::UserName() const {
    return splitLogin(address).userName;
}

std::string QueueRecord::Password() const {
    return splitLogin(address).password;
}

int QueueRecord::LinkLevel() const {
    int value = 0;
    return levelReadable(level, value) ? value : 0;
}

std::string QueueRecord::MustContain() const {
    int value = 0;
    return levelReadable(level, value) ? std::string(afterBar(level)) : std::string();
}

void QueueRecord::setLinkLevel(int linkLevel, std::string_view mustContain) {
    level = std::to_string(linkLevel);
    if (!mustContain.empty()) level += "|" + std::string(mustContain);
}

std::int64_t QueueRecord::RangeFrom() const {
    return integerOrZero(beforeBar(range));
}

std::int64_t QueueRecord::RangeLength() const {
    return integerOrZero(afterBar(range));
}

bool QueueRecord::RangeFromEnd() const {
    return !range.empty() && range.front() == '-';
}

std::string writeQueueRecord(const QueueRecord& record) {
    std::string line;
    const auto add = [&line](std::string_view field) {
        line += field;
        line += ';';
    };
    add(textField(record.address));
    add(textField(record.referer));
    add(textField(record.compareFile));
    add(textField(record.savePath));
    add(boolToDigit(record.dateDirectory));
    add(boolToDigit(record.overwrite));
    add(isModifiedFlag(record.modifiedMode) ? record.modifiedMode : textField(record.modifiedMode));
    if (record.end == QueueLineEnd::AfterModifiedMode) return line;

    add(bareField(record.range));
    add(record.level.find('|') != std::string::npos ? textField(record.level) : bareField(record.level));
    add(boolToDigit(record.thumbs));
    if (record.end == QueueLineEnd::AfterThumbs) return line;

    const LinkLists& lists = record.lists;
    if (lists.savelinks.empty() && lists.pagelinks.empty() && lists.loadinglinks.empty()) {
        line += ";;;";  // no lists: three empty fields
        return line;
    }
    for (const auto* list : {&lists.savelinks, &lists.pagelinks, &lists.loadinglinks})
        add(quoted(commaText(*list), ListQuote));
    return line;
}

QueueLineShape queueLineShape(std::string_view line) {
    std::size_t pos = 0;
    bool unclosed = false;
    const std::size_t fields = readFields(line, pos, TextQuote, ListsStart, &unclosed).size();
    const std::size_t lists = readFields(line, pos, ListQuote, 3, &unclosed).size();
    QueueLineShape shape;
    shape.fields = static_cast<int>(fields + lists);
    shape.quotesClosed = !unclosed;
    shape.terminated = !unclosed && pos == line.size() && !line.empty() && line.back() == ';';
    return shape;
}

QueueRecord readQueueRecord(std::string_view line) {
    std::size_t pos = 0;
    std::vector<std::string> fields = readFields(line, pos, TextQuote, ListsStart);
    const std::vector<std::string> listFields = readFields(line, pos, ListQuote, 3);
    const std::size_t count = fields.size() + listFields.size();
    fields.resize(ListsStart);

    QueueRecord record;
    record.address = fields[0];
    record.referer = fields[1];
    record.compareFile = fields[2];
    record.savePath = fields[3];
    record.dateDirectory = fields[4] == "1";
    record.overwrite = fields[5] == "1";
    record.modifiedMode = fields[6];
    record.range = fields[7];
    record.level = fields[8];
    record.thumbs = fields[9] == "1";
    if (count > ListsStart) {
        record.end = QueueLineEnd::AfterLists;
        std::vector<std::string>* lists[] = {&record.lists.savelinks, &record.lists.pagelinks,
                                             &record.lists.loadinglinks};
        for (std::size_t i = 0; i < listFields.size(); ++i) *lists[i] = splitCommaText(listFields[i]);
    } else {
        record.end = count > 7 ? QueueLineEnd::AfterThumbs : QueueLineEnd::AfterModifiedMode;
    }
    return record;
}

std::string_view queueLineHead(std::string_view line, int fields) {
    bool quoted = false;  // a doubled quote inside quotes toggles twice
    int separators = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ';' && !quoted && ++separators == fields)
            return line.substr(0, i + 1);
    }
    return line;
}

}  // namespace pagoro

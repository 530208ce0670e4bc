/*
 * Builds the tree on disk that the page writers read, hands out the context they are called with,
 * and turns page templates into expected text. The constructor makes the bare directories, then
 * addImport and addFile fill them. Directory times are queued, because adding an entry to a
 * directory changes that directory's own modification time; stamp() applies the queue and so has
 * to follow the last file. buildStandard() ends with that call itself, while a test that adds its
 * own files makes it.
 */
#include "ReportPagesFixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace pagoro::test {

// Sets access and modification time alike, to the whole second. A failure throws, so a wrong time
// ends the set-up instead of showing up later as an odd page.
void setModified(const std::string& path, const QDateTime& time) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(time.toSecsSinceEpoch());
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot stamp " + path);
}

QDateTime at(int year, int month, int day, int hour) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// m_temp has to be declared before the paths, since members are initialised in declaration order
// and root is taken from it. The directory strings end in a slash, so names are appended to them
// directly.
ReportTree::ReportTree()
    : root(m_temp.path()),
      programDir(root + "prog/"),
      dataDir(root + "data/"),
      downloadDir(root + "dl/"),
      configFile(root + "cfg/news.pgr") {
    m_temp.write("prog/pagoro.gif", "GIF89a logo");
    m_temp.write("cfg/news.pgr", "[config]\r\n");
    std::filesystem::create_directories(downloadDir);
    logs.DownloadDir = downloadDir;
    logs.ProgramDir = programDir;
    logs.DataDir = dataDir;
    logs.ConfigFileName = configFile;
    logs.dialogs = &dialogs;
}

// Only the directory is given the time; the files in it keep the moment they were written.
void ReportTree::addImport(const std::string& day, const std::string& importDir, const std::string& url,
                           const std::string& document, const QDateTime& time) {
    const std::string directory = "dl/" + day + "/" + importDir + "/";
    m_temp.write(directory + "Pagoro.url", "[InternetShortcut]\r\nURL=" + url + "\r\n");
    if (!document.empty()) m_temp.write(directory + document, "<HTML>page</HTML>");
    stampLater(directory, time);
}

void ReportTree::addFile(const std::string& relativePath, const QDateTime& time, const std::string& content) {
    setModified(m_temp.write(relativePath, content), time);
}

void ReportTree::stampLater(const std::string& relativeDirectory, const QDateTime& time) {
    std::filesystem::create_directories(root + relativeDirectory);
    m_stamps.emplace_back(root + relativeDirectory, time);
}

// The queue is kept, so a second call sets all the times again. Parents and children may come in
// either order, as setting a time does not touch the parent.
void ReportTree::stamp() {
    for (const auto& [path, time] : m_stamps) setModified(path, time);
}

void ReportTree::buildStandard() {
    addImport("12-24-1998", "Daily news", "http://news.example/index.htm", "index.htm", at(1998, 12, 24, 9));
    addFile("dl/12-24-1998/Daily news/PagoroSL.htm", at(1998, 12, 24, 9));
    addImport("12-24-1998", "News #1", "http://x.example/a/", "document.htm", at(1998, 12, 24, 11));
    // Saved under the converted script name only.
    addImport("12-20-1998", "Search", "http://s.example/cgi/find.cgi?q=x", "find.html", at(1998, 12, 20, 10));
    addImport("12-20-1998", "Missing", "http://m.example/gone.htm", "", at(1998, 12, 20, 11));
    addFile("dl/12-20-1998/NoUrl/page.htm", at(1998, 12, 20, 12));
    stampLater("dl/12-20-1998/NoUrl/", at(1998, 12, 20, 12));
    // A day whose imports are gone, its page older than its log: the old page and log disappear.
    addFile("dl/12-22-1998/report.log", at(1998, 12, 22),
            "00.00.00;\"../12-22-1998/Old/old.htm\";\"Old\"\r\n");
    // The page is stamped noon on the 21st and the log noon on the 22nd, so the page is one day
    // behind.
    addFile("dl/12-22-1998/report.htm", at(1998, 12, 21), "old page");
    // Files of a permanent link, one with a numbered copy.
    addFile("dl/perm/a/daily.jpg", at(1998, 12, 26));
    addFile("dl/perm/b/daily.jpg", at(1998, 12, 27));
    addFile("dl/perm/b/daily-00001.jpg", at(1998, 12, 27, 13));
    permanentList.push_back("\"http://pics.example/daily.jpg\";\"\";\"Daily picture\";\"" + downloadDir +
                            "perm/\";0;1;0;;0;0;");
    // Two more configurations of the group: one with a report, one without.
    m_temp.write("other/report.htm", "other report");
    m_temp.write("data/configs.log", "\"" + root + "cfg/other.pgr\";\"" + root + "other/\"\r\n\"" + root +
                                         "cfg/gone.pgr\";\"" + root + "gone/\"\r\n");
    stampLater("dl/12-20-1998/", at(1998, 12, 20));
    stampLater("dl/12-22-1998/", at(1998, 12, 22));
    stampLater("dl/12-24-1998/", at(1998, 12, 24));
    stampLater("dl/perm/", at(1998, 12, 10));
    stamp();
}

// The callbacks capture this tree, so the context is good only while the tree lives.
// setWindowsEnabled just records the value: windowsEnabled keeps what the test put there, even
// after a writer switches windows off.
ReportPageContext ReportTree::context() {
    logs.LanguageFlag = settings.languageFlag();
    ReportPageContext result{logs, settings, dialogs};
    result.PermanentList = permanentList;
    result.windowsEnabled = [this] { return windowsEnabled; };
    result.setWindowsEnabled = [this](bool enabled) { enableCalls.push_back(enabled); };
    return result;
}

bool ReportTree::exists(const std::string& relativePath) const {
    return std::filesystem::exists(root + relativePath);
}

namespace {

// The search goes on behind the inserted text, because a replacement may contain what is sought:
// with "\n" to "\r\n" it would otherwise find the same line break for ever. find must not be
// empty.
std::string replaceEvery(std::string text, const std::string& find, const std::string& replacement) {
    for (std::size_t at = text.find(find); at != std::string::npos;
         at = text.find(find, at + replacement.size()))
        text.replace(at, find.size(), replacement);
    return text;
}

std::string sizeText(int size) {
    return (size > 0 ? "+" : "") + std::to_string(size);
}

}  // namespace

std::string expandTemplate(const std::string& text, const PageVariant& variant, const std::string& root) {
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find("{{", at);
        if (open == std::string::npos) {
            result += text.substr(at);
            break;
        }
        const std::size_t bar = text.find('|', open);
        const std::size_t close = text.find("}}", open);
        // The bar has to stand between the braces: in "{{a}} b|c" the first bar lies after the
        // close, so the template is refused.
        if (bar == std::string::npos || close == std::string::npos || bar > close)
            throw std::runtime_error("bad template alternative");
        result += text.substr(at, open - at);
        // For "{{Day|Tag}}" language 'g' takes Tag, and every other letter takes Day.
        result += variant.language == 'g' ? text.substr(bar + 1, close - bar - 1)
                                          : text.substr(open + 2, bar - open - 2);
        at = close + 2;
    }
    const std::string frames = variant.frame == 0 ? "<FRAMESET COLS=\"150,*\" >\n"
                                                    "  <FRAME SRC=\"report.htm\" NAME=\"links\">\n"
                                                    "  <FRAME SRC=\"empty.htm\" NAME=\"rechts\">"
                                                  : "<FRAMESET COLS=\"*,150\" >\n"
                                                    "  <FRAME SRC=\"empty.htm\" NAME=\"rechts\">\n"
                                                    "  <FRAME SRC=\"report.htm\" NAME=\"links\">";
    result = replaceEvery(result, "@FRAMES@", frames);
    result = replaceEvery(result, "@SIZE+1@", sizeText(variant.fontSize + 1));
    result = replaceEvery(result, "@SIZE@", sizeText(variant.fontSize));
    result = replaceEvery(result, "@ROOT@", root.substr(1));
    // Line ends are converted last, so the breaks inside the inserted frameset lines become CR LF
    // too. The template itself must use bare LF, as CR LF would turn into CR CR LF.
    return replaceEvery(result, "\n", "\r\n");
}

// __FILE__ is the path given to the compiler, so the source tree has to be in place when the tests
// run.
std::string fixturesDir() {
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures").string() + "/";
}

std::vector<std::string> filesBelow(const std::string& directory) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), directory).string());
    }
    // Directory iteration has no fixed order; sorting makes two listings comparable with ==.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace pagoro::test

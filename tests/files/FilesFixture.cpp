/*
 * Builds a real directory tree in a temporary directory and reads it back, so that tests can
 * compare what is on disk before and after an operation. The constructor makes only the empty
 * frame and points the report context at it; buildStandard() then fills in days, imports and
 * outside files, and has to be called by tests that need them. Links are looked at without being
 * followed, so what lies behind them does not blur the result.
 */
#include "FilesFixture.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace pagoro::test {

std::vector<std::string> FilesDialogs::texts() const {
    std::vector<std::string> result;
    for (const AskedMessage& message : asked) result.push_back(message.text);
    return result;
}

// The members are initialised in the order of their declaration: m_temp has to come first, then
// root, from which the other two paths are built.
FilesTree::FilesTree() : root(m_temp.path()), downloadDir(root + "dl/"), outside(root + "outside/") {
    m_temp.write("prog/pagoro.gif", "GIF89a logo");
    m_temp.write("cfg/news.pgr", "[config]\r\n");
    fs::create_directories(downloadDir);
    fs::create_directories(outside);
    logs.DownloadDir = downloadDir;
    logs.ProgramDir = root + "prog/";
    logs.DataDir = root + "data/";
    logs.ConfigFileName = root + "cfg/news.pgr";
    // Points at a member of this same object, so it holds only while the tree exists.
    logs.dialogs = &dialogs;
}

std::string FilesTree::addImport(const std::string& day, const std::string& import, const std::string& url,
                                 const std::string& page) {
    const std::string directory = "dl/" + day + "/" + import + "/";
    m_temp.write(directory + "Pagoro.url", "[InternetShortcut]\r\nURL=" + url + "\r\n");
    return m_temp.write(directory + page, "<HTML><HEAD><TITLE>" + import + "</TITLE></HEAD><BODY>" + import +
                                              "</BODY></HTML>");
}

bool FilesTree::exists(const std::string& relative) const {
    std::error_code error;
    // symlink_status() looks at the link itself, so a link whose target is gone still counts as
    // existing.
    return fs::exists(fs::symlink_status(root + relative, error));
}

std::vector<std::string> FilesTree::entriesBelow(const std::string& relative) const {
    std::vector<std::string> result;
    std::error_code error;
    const fs::path base = root + relative;
    // Linked directories are not entered. A missing directory sets error and gives an empty list
    // instead of an exception.
    for (fs::recursive_directory_iterator it(base, error), end; !error && it != end; it.increment(error))
        result.push_back(fs::relative(it->path(), base).string());
    // Directory iteration has no fixed order, so without sorting the comparisons with literal
    // lists would fail at random.
    std::sort(result.begin(), result.end());
    return result;
}

void FilesTree::buildStandard() {
    write("dl/all.htm", "<HTML>frameset</HTML>");
    write("dl/report.htm", "<HTML>import list</HTML>");
    write("dl/D1/report.htm", "<HTML>day 1</HTML>");
    write("dl/D1/report.log", "00.00.00;\"../D1/News/index.htm\";\"News\"\r\n");
    addImport("D1", "News", "http://news.example/index.htm", "index.htm");
    write("dl/D1/News/index.htm-links/more.htm", "<HTML>more</HTML>");
    write("dl/D1/News/index.htm-links/more.htm-links/deep.htm", "<HTML>deep</HTML>");
    write("dl/D1/News/index.htm-links/more.htm-img/p.gif", "GIF89a");
    write("dl/D1/News/index.htm-img/logo.gif", "GIF89a");
    write("dl/D1/News/PagoroSL.htm", "<HTML>slides</HTML>");
    write("dl/D2/report.htm", "<HTML>day 2</HTML>");
    write("dl/D2/report.log", "00.00.00;\"../D2/Shop/offers.htm\";\"Shop\"\r\n");
    addImport("D2", "Shop", "http://shop.example/offers.htm", "offers.htm");
    addImport("D2", "Blog", "http://blog.example/start.htm", "start.htm");
    // The imports of a day are listed newest first.
    const auto now = fs::file_time_type::clock::now();
    // Set after the files are written, because creating an entry in a directory renews its time.
    // Blog ends up one hour newer than Shop.
    fs::last_write_time(downloadDir + "D2/Shop", now - std::chrono::hours(2));
    fs::last_write_time(downloadDir + "D2/Blog", now - std::chrono::hours(1));
    write("outside/keep.htm", "<HTML>not Pagoro's</HTML>");
    write("outside/dir/inner.htm", "<HTML>not Pagoro's either</HTML>");
}

ReportPageContext FilesTree::context() {
    return ReportPageContext{logs, settings, dialogs};
}

}  // namespace pagoro::test

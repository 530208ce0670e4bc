#pragma once
// The slide show of an imported page: the pictures the page links to (or, with thumbnails, all
// pictures saved for it) listed on "PagoroSL.htm" beside the document, with buttons that step
// through them in the report's content frame and an automatic show. Long shows are split into
// PagoroSL-1.htm, PagoroSL-2.htm, ... of 50 pictures each.

#include <functional>
#include <string>
#include <vector>

namespace pagoro {

class ConfigSettings;

// Pictures per page of a show split into pages.
inline constexpr std::size_t SlideShowPageSize = 50;

// The pictures of the document as the show's script references them, relative to the document's
// directory ("document.htm-links/pic01.jpg", "file:///..." for one outside it), first tried first:
//   1. without thumbnails: the links of the page matching picturePatterns whose files exist, in
//      page order;
//   2. without thumbnails: the files directly in "<document>-links/" of the selected file types
//      (selectedPatterns), in name order;
//   3. the .jpg and .gif files below "<document>-links/" (and with thumbnails "<document>-img/"),
//      eight levels deep; without thumbnails, pictures of other pages' "-img" directories only when
//      there is nothing else; then those below the document's directory;
//   4. the .jpg and .gif files directly beside the document.
// Every "#" is written as "%23", and the characters that would end the script's string or the
// link written from it (" ' \ < >) are escaped the same way.
std::vector<std::string> slideShowPictures(const std::string& document, const std::string& picturePatterns,
                                           bool SlideShowThumbs, const std::string& selectedPatterns,
                                           const std::function<void()>& processEvents = {});

// The text of every page of a show of these pictures for the document: all on one page, or pages
// of 50 with links between them when paging is on. Lines end with CR LF.
std::vector<std::string> slideShowPageTexts(const std::string& document, const std::vector<std::string>& pictures,
                                            bool paging, const ConfigSettings& settings);

// "PagoroSL.htm" for page 0, "PagoroSL-<n>.htm" for page n.
std::string slideShowPageName(std::size_t page);

// Rebuilds the slide show of the document (the full path of a saved page): deletes the old pages
// (every "PagoroSL*.htm" beside it), collects the pictures and writes the new pages whole. Nothing
// is written when the document does not exist or has no pictures. picturePatterns is the ";" list
// of joker patterns for the page's links ("*.jpg;*.gif" from the report generator); selectedPatterns
// the patterns of the checked file types. False when a page could not be written (*error, when
// given, names the file); the pages written before it stay.
bool createSlideShow(const std::string& document, const std::string& picturePatterns, bool paging,
                     const ConfigSettings& settings, const std::string& selectedPatterns,
                     const std::function<void()>& processEvents = {}, std::string* error = nullptr);

}  // namespace pagoro

#pragma once
// Reading back what Pagoro noted about a saved page: the address it was downloaded from and the
// records of its links (local name and absolute URL).

#include <string>
#include <vector>

namespace pagoro {

// The address a saved page came from, taken from its head's <meta name="PagoroURL" content="...">
// tag (the last such tag wins); empty when the page has none or does not exist.
// Each given list receives, for every <meta name="PagoroInfo" content="first|second"> tag of the
// head and every non-empty "first|second" line of the file Pagoro.lst next to the page, in that
// order: first into listA, second into listB and "Z" into listC. A record without "|" is all first.
// Absent lists (nullptr) are skipped; nothing is touched when the page does not exist.
std::string readPagoroInfo(const std::string& pagePath, std::vector<std::string>* listA,
                           std::vector<std::string>* listB, std::vector<std::string>* listC);

}  // namespace pagoro

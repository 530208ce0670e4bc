#include "setup/InstallerDialogLayout.h"

#include <algorithm>

#include "setup/SetupTexts.h"
#include "text/StringHelpers.h"

namespace pagoro {

InstallerKind installerKind(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return InstallerKind::Warning;
        case MessageKind::Error: return InstallerKind::Error;
        case MessageKind::Information: return InstallerKind::Information;
        case MessageKind::Confirmation: return InstallerKind::Confirmation;
        case MessageKind::Message: break;
    }
    return InstallerKind::Plain;
}

unsigned installerButtons(unsigned dialogButtons) {
    unsigned bits = 0;
    if (dialogButtons & mbOK) bits |= ibOK;
    if (dialogButtons & mbCancel) bits |= ibCancel;
    if (dialogButtons & mbYes) bits |= ibYes;
    if (dialogButtons & mbNo) bits |= ibNo;
    return bits;
}

InstallerDialogLayout layoutInstallerMessage(const std::string& text, InstallerKind kind, unsigned buttons,
                                             char language, const std::string& yesCaption,
                                             const std::function<int(const std::string&)>& lineWidth,
                                             int lineHeight) {
    namespace st = texts::setup;
    InstallerDialogLayout layout;
    layout.kind = kind;
    switch (kind) {
        case InstallerKind::Warning: layout.title = pick(st::WarningTitle, language); break;
        case InstallerKind::Information: layout.title = pick(st::InformationTitle, language); break;
        case InstallerKind::Error: layout.title = pick(st::ErrorTitle, language); break;
        case InstallerKind::Plain: layout.title = pick(st::PlainTitle, language); break;
        case InstallerKind::Confirmation: layout.title = pick(st::ConfirmationTitle, language); break;
    }
    constexpr int RightWidth = 10;
    layout.pictureWidth = kind == InstallerKind::Plain ? 10 : 60;

    const std::string trimmed = trim(text);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = trimmed.find("\n\r", start);
        layout.lines.push_back(trimmed.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    std::vector<int> widths;
    for (const std::string& line : layout.lines) {
        widths.push_back(lineWidth(line));
        if (widths.back() > layout.clientWidth - layout.pictureWidth - RightWidth)
            layout.clientWidth =
                std::min(widths.back() + layout.pictureWidth + RightWidth, InstallerDialogLayout::MaxClientWidth);
    }
    // A line wider than the widest window wraps: it takes the rows it needs.
    const int textWidth = layout.clientWidth - layout.pictureWidth - RightWidth;
    int rows = std::max(0, 3 - static_cast<int>(layout.lines.size()));
    for (const int width : widths) rows += std::max(1, (width + textWidth - 1) / textWidth);
    while (layout.lines.size() < 3) layout.lines.insert(layout.lines.begin(), std::string());
    layout.clientHeight = std::max(100, (rows + 1) * lineHeight + 35);

    struct Choice {
        unsigned bit;
        const BilingualText& caption;
        DialogResult result;
    };
    const Choice choices[] = {{ibCancel, st::CancelButton, DialogResult::Cancel},
                              {ibOK, st::OKButton, DialogResult::OK},
                              {ibNo, st::NoButton, DialogResult::No},
                              {ibYes, st::YesButton, DialogResult::Yes}};
    for (const Choice& choice : choices) {
        if (!(buttons & choice.bit)) continue;
        std::string caption = pick(choice.caption, language);
        if (choice.bit == ibYes && !yesCaption.empty()) caption = yesCaption;
        layout.buttons.push_back({caption, choice.result, 0});
    }
    const int count = static_cast<int>(layout.buttons.size());
    const int rowWidth = count * InstallerDialogLayout::ButtonWidth +
                         std::max(0, count - 1) * (InstallerDialogLayout::ButtonStep - InstallerDialogLayout::ButtonWidth);
    const int left0 = (layout.clientWidth - rowWidth) / 2;
    for (int i = 0; i < count; ++i) layout.buttons[i].left = left0 + i * InstallerDialogLayout::ButtonStep;
    return layout;
}

}  // namespace pagoro

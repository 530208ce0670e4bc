/*
 * Draws the frames of a page as a miniature in which one can be clicked, and gives back that
 * frame's address. FrameLayout turns the page into a list of boxes, buildPanels makes one panel
 * for each, and arrangePanels places them again whenever the root panel changes size. A panel and
 * its box have the same index in m_panels and boxes(), and clicks and placing both depend on that.
 * getFrame waits for the answer, while showFrames only shows the dialog.
 */
#include "ui/FrameChooserDialog.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <functional>

#include "import/FrameLayout.h"
#include "text/UrlHelpers.h"
#include "ui/DialogTexts.h"

namespace pagoro {

namespace {

namespace dt = texts::dialogs;

QString qs(const BilingualText& text, char language) {
    return QString::fromStdString(pick(text, language));
}

// A frame of the miniature: raised, captioned with the frame's name, clickable.
class FramePanel : public QFrame {
public:
    FramePanel(const QString& caption, QWidget* parent, std::function<void()> onClick)
        : QFrame(parent), m_onClick(std::move(onClick)) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(2);
        // Needed for the highlight: panelclick changes the palette's window colour, which is
        // painted only if the panel fills its background.
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignCenter);
        // Lets a click on the caption through to the panel, which would otherwise miss it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A long frame name must not claim room, since the panel's size comes from the layout
        // alone.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(label);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_onClick) m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

}  // namespace

FrameChooserDialog::FrameChooserDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("FrameChooserDialog");
    auto* layout = new QVBoxLayout(this);
    auto* addressRow = new QHBoxLayout;
    m_mainLabel = new QLabel(this);
    addressRow->addWidget(m_mainLabel);
    m_addressLine = new QLabel(this);
    m_addressLine->setObjectName("addressLine");
    // The address does not count towards the width of the dialog; fitAddress shortens it to the
    // room it gets.
    m_addressLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addressRow->addWidget(m_addressLine, 1);
    layout->addLayout(addressRow);

    m_rootPanel = new QFrame(this);
    m_rootPanel->setObjectName("rootPanel");
    m_rootPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_rootPanel->setLineWidth(2);
    m_rootPanel->installEventFilter(this);
    layout->addWidget(m_rootPanel, 1);

    auto* buttons = new QHBoxLayout;
    m_selectedButton = new QPushButton(this);
    m_cancelButton = new QPushButton(this);
    m_loadAllButton = new QPushButton(this);
    for (QPushButton* button : {m_selectedButton, m_cancelButton, m_loadAllButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_selectedButton, &QPushButton::clicked, this, [this] { accept(); });
    // "cancel" keeps a frame clicked before; "load all" drops it.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_loadAllButton, &QPushButton::clicked, this, [this] {
        m_chosen.clear();
        accept();
    });
    LanguageCaptions('e');
    resize(440, 360);
}

FrameChooserDialog::~FrameChooserDialog() = default;

void FrameChooserDialog::LanguageCaptions(char language) {
    setWindowTitle(qs(dt::FrameChooserCaption, language));
    m_mainLabel->setText(qs(dt::MainDocument, language));
    m_selectedButton->setText(qs(dt::SelectedFrameButton, language));
    m_cancelButton->setText(qs(dt::CancelButton, language));
    m_loadAllButton->setText(qs(dt::LoadAllButton, language));
}

// The result is empty when no frame was clicked or when "load all" was chosen. m_chosen holds its
// own copy of the address, so it can still be returned after the layout has been freed.
std::string FrameChooserDialog::getFrame(std::string_view page, std::string_view pageURL) {
    freePanels();
    m_layout = std::make_unique<FrameLayout>(page, pageURL);
    buildPanels();
    exec();
    freePanels();
    return m_chosen;
}

void FrameChooserDialog::showFrames(std::string_view page, std::string_view pageURL) {
    freePanels();
    m_layout = std::make_unique<FrameLayout>(page, pageURL);
    buildPanels();
    show();
}

// Each showing starts without a choice, so an answer from an earlier page cannot be returned, and
// the button for the selected frame waits for a click.
void FrameChooserDialog::showEvent(QShowEvent* event) {
    m_chosen.clear();
    m_selectedButton->setEnabled(false);
    QDialog::showEvent(event);
    // Repeated here because the widths known in buildPanels may date from before the dialog was
    // laid out for showing.
    fitAddress();
    arrangePanels();
}

// Expects m_panels to be empty, since panels are appended in box order. A box names its parent by
// index, so the parent has to come earlier in the list; a negative index means the root panel.
void FrameChooserDialog::buildPanels() {
    const auto& boxes = m_layout->boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        QWidget* parent = boxes[i].parent < 0 ? m_rootPanel : m_panels[boxes[i].parent];
        QWidget* panel = nullptr;
        if (boxes[i].kind == FrameBox::Kind::Frame) {
            // The click handler keeps the index rather than a pointer to the box, and panelclick
            // checks it against the panels.
            const int box = static_cast<int>(i);
            panel = new FramePanel(QString::fromStdString(boxes[i].name), parent,
                                   [this, box] { panelclick(box); });
            panel->setToolTip(QString::fromStdString(boxes[i].src));
        } else {
            panel = new QWidget(parent);  // a nested frameset: borderless
        }
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        panel->show();
        m_panels.push_back(panel);
    }
    fitAddress();
    arrangePanels();
}

void FrameChooserDialog::arrangePanels() {
    if (!m_layout) return;
    // Every size is a share of the enclosing box, so laying out again for the new size is the
    // same as scaling every panel by the ratio of new to old size.
    const QRect area = m_rootPanel->contentsRect();
    const auto rects = m_layout->arrange(area.width(), area.height());
    for (std::size_t i = 0; i < rects.size() && i < m_panels.size(); ++i) {
        QRect place(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        // Outermost boxes are measured from 0, 0 of the area inside the root panel's border, so
        // they are shifted by its corner: with a border of 2, a box at 0, 0 goes to 2, 2. Nested
        // boxes are placed within their parent panel and need no shift.
        if (m_layout->boxes()[i].parent < 0) place.translate(area.topLeft());
        m_panels[i]->setGeometry(place);
    }
}

// Measures with the label's own font and current width, so it has to run again after either
// changes. Without a layout there is no address and the label is emptied.
void FrameChooserDialog::fitAddress() {
    if (!m_layout) {
        m_addressLine->clear();
        return;
    }
    const QFontMetrics metrics(m_addressLine->font());
    const std::string fitted = fitURLToWidth(
        m_layout->baseAddress(),
        [&](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)); },
        m_addressLine->width());
    m_addressLine->setText(QString::fromStdString(fitted));
}

// Marks the clicked frame and remembers its address. An index without a panel, or a click without
// a layout, is ignored.
void FrameChooserDialog::panelclick(int box) {
    if (!m_layout || box < 0 || box >= static_cast<int>(m_panels.size())) return;
    // All frames get the normal button colour back first, so at most one is highlighted. Nested
    // framesets are plain widgets without a colour of their own and are skipped.
    for (QWidget* panel : m_panels) {
        if (!dynamic_cast<FramePanel*>(panel)) continue;
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, panel->style()->standardPalette().color(QPalette::Button));
        panel->setPalette(palette);
    }
    QPalette palette = m_panels[box]->palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 255));
    m_panels[box]->setPalette(palette);
    m_chosen = m_layout->boxes()[box].src;
    m_selectedButton->setEnabled(true);
}

// The root panel is a plain QFrame, so its resizing is watched from here. The event is still
// passed on for the panel's own handling.
bool FrameChooserDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_rootPanel && event->type() == QEvent::Resize) {
        arrangePanels();
        fitAddress();
    }
    return QDialog::eventFilter(watched, event);
}

void FrameChooserDialog::freePanels() {
    // Nested panels go with their parents.
    for (QWidget* panel : m_panels)
        if (panel->parentWidget() == m_rootPanel) delete panel;
    // Panels and boxes are matched by index, so the list and the layout are emptied together.
    // Until a new layout is set, arrangePanels and panelclick then do nothing.
    m_panels.clear();
    m_layout.reset();
}

}  // namespace pagoro

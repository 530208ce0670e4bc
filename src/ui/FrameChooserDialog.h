#pragma once
// The frame dialog: a miniature of an imported frameset page from which the user picks the one
// frame to import instead of the whole frameset.

#include <QDialog>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "import/FrameChooser.h"
#include "ui/LanguageAware.h"

class QFrame;
class QLabel;
class QPushButton;

namespace pagoro {

class FrameLayout;

class FrameChooserDialog : public QDialog, public FrameChooser, public LanguageAware {
public:
    explicit FrameChooserDialog(QWidget* parent = nullptr);
    ~FrameChooserDialog() override;

    // Shows the miniature modally; the chosen frame's address as written in the page, or empty.
    std::string getFrame(std::string_view page, std::string_view pageURL) override;
    // Builds the miniature and shows the dialog without waiting for it (getFrame waits).
    void showFrames(std::string_view page, std::string_view pageURL);
    // A frame panel was clicked: it turns aqua and its address becomes the choice.
    void panelclick(int box);

    void LanguageCaptions(char language) override;

    const std::string& chosenAddress() const { return m_chosen; }
    // One panel per box of the layout (frames and nested framesets), in page order.
    const std::vector<QWidget*>& panels() const { return m_panels; }
    QFrame* rootPanel() const { return m_rootPanel; }
    QLabel* addressLine() const { return m_addressLine; }
    QPushButton* selectedFrameButton() const { return m_selectedButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* loadAllButton() const { return m_loadAllButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildPanels();
    void arrangePanels();
    void freePanels();
    void fitAddress();

    std::unique_ptr<FrameLayout> m_layout;
    std::vector<QWidget*> m_panels;
    std::string m_chosen;

    QLabel* m_mainLabel = nullptr;
    QLabel* m_addressLine = nullptr;
    QFrame* m_rootPanel = nullptr;
    QPushButton* m_selectedButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_loadAllButton = nullptr;
};

}  // namespace pagoro

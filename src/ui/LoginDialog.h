#pragma once
// The login dialog: asked for the server of an address being imported while "use login/password"
// is on. It keeps nothing between calls: both fields and both results are emptied when it opens.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "links/LoginQuestion.h"
#include "ui/LanguageAware.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pagoro {

class LoginDialog : public QDialog, public LoginQuestion, public LanguageAware {
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // Shows the dialog modally for the server; the login when "ok" was pressed.
    std::optional<Login> askLogin(const std::string& server) override;
    // Prepares the dialog for the server without waiting (askLogin shows and waits).
    void prepare(const std::string& server);

    void LanguageCaptions(char language) override;
    // The help at a help context (the right mouse button).
    std::function<void(int context)> openHelp;

    // "ok": the two texts become the results; "cancel": the results are emptied.
    void Button1Click();
    void Button2Click();
    const std::string& userName() const { return m_userName; }
    const std::string& password() const { return m_password; }

    QLabel* UrlName() const { return m_urlName; }
    QLineEdit* UserEdit() const { return m_userEdit; }
    QLineEdit* PassEdit() const { return m_passEdit; }
    QPushButton* Button1() const { return m_button1; }
    QPushButton* Button2() const { return m_button2; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void reject() override;

private:
    std::string m_userName;
    std::string m_password;
    QLabel* m_urlName = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passEdit = nullptr;
    QPushButton* m_button1 = nullptr;
    QPushButton* m_button2 = nullptr;
};

}  // namespace pagoro

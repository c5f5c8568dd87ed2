#pragma once

// Controls that behave at the keyboard as a user of forms expects, where
// Qt's own controls stop short: a list that opens with its first item ready
// for Enter, a radio pair whose arrows choose even before anything is
// chosen, a picture button that shows when it has the focus, and the three
// fields of a date typed as one.

#include <QComboBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>

#include <array>

class QLineEdit;

// A combo box whose list, opened with nothing chosen, highlights its first
// item: Enter (or a click on it) then chooses it, as it chooses any other.
class TComboLista : public QComboBox
{
    Q_OBJECT
public:
    explicit TComboLista(QWidget *parent = nullptr);
    void showPopup() override;
};

// A radio button whose arrow keys choose the button they move to also when
// nothing of its group is chosen yet (Qt only moves the focus then).
class TOpcao : public QRadioButton
{
    Q_OBJECT
public:
    explicit TOpcao(const QString &texto, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A flat button that shows only a picture. Flat buttons draw no focus
// frame in most styles, so this one draws its own while it has the focus.
class TBotaoFigura : public QPushButton
{
    Q_OBJECT
public:
    explicit TBotaoFigura(QWidget *parent = nullptr);
    // The colour of the focus frame.
    static QColor CorFoco();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The day, month and year fields of one date, typed as one text: two digits
// of the day or the month move on to the next field, and so does a separator
// ("/", "-" or ".") after a digit. A Tab or a separator typed right after
// such a move is the user's own move to the field the focus already reached,
// so it is taken as done instead of skipping that field. Backspace in an
// empty month or year goes back and erases the last digit of the part
// before. Only typing moves the focus: a text set by the program or an
// assistive tool leaves it where it is.
class TDataEmPartes : public QObject
{
    Q_OBJECT
public:
    TDataEmPartes(QLineEdit *dia, QLineEdit *mes, QLineEdit *ano, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int Indice(QObject *campo) const;
    void Avancar(int de, bool sozinho);

    std::array<QLineEdit *, 3> FCampos;
    // The field the focus moved to by itself, until the user types in it or
    // leaves it.
    QLineEdit *FChegouSozinho = nullptr;
};

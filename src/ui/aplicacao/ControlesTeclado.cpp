/*
 * Keyboard helpers made of Qt widget subclasses and one event-filter object. TComboLista and
 * TOpcao first let the base handler run and then correct its result. TBotaoFigura paints a focus
 * frame on top of the base painting. TDataEmPartes filters the key and focus events of three line
 * edits it is handed, and keeps in FChegouSozinho the field it jumped to on its own, so that the
 * next Tab or separator there is swallowed.
 */
#include "ui/aplicacao/ControlesTeclado.h"

#include "ui/aplicacao/Desenhos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

// ---------------------------------------------------------------- list

TComboLista::TComboLista(QWidget *parent)
    : QComboBox(parent)
{
}

void TComboLista::showPopup()
{
    QComboBox::showPopup();
    // A nonnegative index means the combo already has a choice, and the popup is left as Qt opened
    // it.
    if (currentIndex() >= 0)
        return;
    // The list shows with no row current, and Enter on it chooses nothing.
    for (int linha = 0; linha < count(); ++linha) {
        const QModelIndex item = model()->index(linha, modelColumn(), rootModelIndex());
        // Disabled or unselectable rows are skipped: with a disabled row 0, row 1 is highlighted.
        // If no row qualifies, nothing becomes current.
        if (item.flags().testFlag(Qt::ItemIsEnabled) && item.flags().testFlag(Qt::ItemIsSelectable)) {
            // Only the view's current row changes here. The combo's own index stays -1 until the
            // user confirms a row.
            view()->setCurrentIndex(item);
            return;
        }
    }
}

// ---------------------------------------------------------------- radio

namespace {

// The buttons only one of which may be chosen together with this one.
QList<QAbstractButton *> Exclusivos(QAbstractButton *botao)
{
    // A button group decides for itself. A non-exclusive group gives an empty list, so the arrows
    // never click anything.
    if (QButtonGroup *grupo = botao->group())
        return grupo->exclusive() ? grupo->buttons() : QList<QAbstractButton *>{};
    // Without a group, the autoExclusive buttons that are direct children of the same parent form
    // the set, and this button is among them. Buttons that belong to a group are left to that
    // group.
    if (!botao->autoExclusive() || !botao->parentWidget())
        return {};
    QList<QAbstractButton *> irmaos;
    for (QAbstractButton *b : botao->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
        if (b->autoExclusive() && !b->group())
            irmaos << b;
    return irmaos;
}

bool Seta(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Keypad arrows carry KeypadModifier, which is masked off so that they count. Shift, Ctrl
        // or Alt with an arrow does not count.
        return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    default:
        return false;
    }
}

} // namespace

TOpcao::TOpcao(const QString &texto, QWidget *parent)
    : QRadioButton(texto, parent)
{
}

void TOpcao::keyPressEvent(QKeyEvent *event)
{
    QList<QAbstractButton *> grupo;
    bool nenhumEscolhido = false;
    if (Seta(event)) {
        grupo = Exclusivos(this);
        // This must be read before the base handler runs, because that handler may check a button.
        // An empty list leaves the flag false.
        nenhumEscolhido = !grupo.isEmpty() && std::none_of(grupo.begin(), grupo.end(), [](QAbstractButton *b) { return b->isChecked(); });
    }
    // Qt moves the focus along the group, and chooses the button it reaches
    // only when the one it leaves was chosen.
    QRadioButton::keyPressEvent(event);
    if (!nenhumEscolhido)
        return;
    // The base handler has moved the focus, so the focus widget is the button the arrow reached.
    // When no other button was reached, the focus is still this one and nothing is clicked.
    auto *destino = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (destino && destino != this && grupo.contains(destino) && destino->isEnabled())
        destino->click();
}

// ---------------------------------------------------------------- picture button

TBotaoFigura::TBotaoFigura(QWidget *parent)
    : QPushButton(parent)
{
}

QColor TBotaoFigura::CorFoco()
{
    return CorPainel();
}

void TBotaoFigura::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    // This is drawn after the base painting so that the frame lies on top. The 1-pixel inset keeps
    // the 2-pixel pen, which is centred on the path, inside the widget.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(CorFoco(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
}

// ---------------------------------------------------------------- date

namespace {

bool Separador(const QKeyEvent *event)
{
    const QString texto = event->text();
    // Compares the typed text, not the key code, so any key that produces one of these characters
    // counts.
    return texto == QLatin1String("/") || texto == QLatin1String("-") || texto == QLatin1String(".");
}

} // namespace

TDataEmPartes::TDataEmPartes(QLineEdit *dia, QLineEdit *mes, QLineEdit *ano, QObject *parent)
    : QObject(parent)
    , FCampos{dia, mes, ano}
{
    for (QLineEdit *campo : FCampos)
        campo->installEventFilter(this);
    // Only the day (0) and the month (1) advance on length. The year has no field after it.
    for (int i = 0; i < 2; ++i) {
        // textEdited, not textChanged: a text the program sets must not move
        // the focus.
        connect(FCampos[static_cast<size_t>(i)], &QLineEdit::textEdited, this, [this, i](const QString &texto) {
            QLineEdit *campo = FCampos[static_cast<size_t>(i)];
            // Advances only when the field has the focus, is full to its maxLength and the caret
            // is at the end. With maxLength 2, typing the second digit at position 2 moves on;
            // retyping the first digit of "12" does not.
            if (campo->hasFocus() && texto.size() >= campo->maxLength() && campo->cursorPosition() == texto.size())
                Avancar(i, true);
        });
    }
}

int TDataEmPartes::Indice(QObject *campo) const
{
    for (size_t i = 0; i < FCampos.size(); ++i)
        if (FCampos[i] == campo)
            return static_cast<int>(i);
    return -1;
}

void TDataEmPartes::Avancar(int de, bool sozinho)
{
    // de is 0 or 1 at every call, so de + 1 stays within the three fields.
    QLineEdit *proximo = FCampos[static_cast<size_t>(de + 1)];
    proximo->setFocus(Qt::OtherFocusReason);
    // What the next part holds is typed over, as after a Tab.
    proximo->selectAll();
    FChegouSozinho = sozinho ? proximo : nullptr;
}

bool TDataEmPartes::eventFilter(QObject *watched, QEvent *event)
{
    const int i = Indice(watched);
    if (i < 0)
        return QObject::eventFilter(watched, event);
    QLineEdit *campo = FCampos[static_cast<size_t>(i)];

    // Leaving the field ends the grace given to the jump, so a later Tab there is a normal Tab.
    if (event->type() == QEvent::FocusOut && FChegouSozinho == campo) {
        FChegouSozinho = nullptr;
    } else if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        const bool chegouSozinho = FChegouSozinho == campo;
        // Cleared on any key, so only the very first key typed after a jump is treated specially.
        FChegouSozinho = nullptr;
        const bool tab = tecla->key() == Qt::Key_Tab && tecla->modifiers() == Qt::NoModifier;
        if (chegouSozinho && (tab || Separador(tecla)))
            return true;
        if (Separador(tecla)) {
            // A separator is never part of a date's number; after a digit
            // it ends the part.
            if (i < 2 && !campo->text().isEmpty())
                Avancar(i, false);
            return true;
        }
        if (tecla->key() == Qt::Key_Backspace && i > 0 && campo->text().isEmpty()) {
            QLineEdit *anterior = FCampos[static_cast<size_t>(i - 1)];
            anterior->setFocus(Qt::OtherFocusReason);
            // end(false) leaves no selection, so the backspace erases one character: "12" becomes
            // "1".
            anterior->end(false);
            anterior->backspace();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

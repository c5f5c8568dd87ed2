/*
 * Checks the message box presenter in two ways: a box built through CreateBox is shown and read
 * for its caption, icon, text, button order, default and escape button, and a box opened through
 * Show is answered by a polling timer with a click or a key while the returned code is compared.
 * Each answer is armed before Show is called, because Show only returns once the box is closed.
 * Both suites take their cases from constant tables.
 */
#include "TestSupport.h"

#include "ui/aplicacao/MessageBoxPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

// One expected look of a box for a given message kind, button set and default choice.
struct BoxCase
{
    TTipoMensagem Tipo;
    TBotoesMensagem Botoes;
    TBotaoPadrao Padrao;
    QString Caption;
    QMessageBox::Icon Icon;
    QStringList Buttons; // in the order shown, left to right
    QString Default;
    QString Escape; // empty: Esc does not answer
};

void PrintTo(const BoxCase &c, std::ostream *os)
{
    *os << c.Caption.toStdString() << " / " << c.Buttons.join(QLatin1Char(',')).toStdString();
}

// Only the last row has no escape button, so its Escape is compared with an empty string.
const BoxCase kBoxes[] = {
    {TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro, QStringLiteral("Alerta"), QMessageBox::Warning,
     {QStringLiteral("OK")}, QStringLiteral("OK"), QStringLiteral("OK")},
    {TTipoMensagem::tmErro, TBotoesMensagem::bmOkCancelar, TBotaoPadrao::bpSegundo, QStringLiteral("Erro"), QMessageBox::Critical,
     {QStringLiteral("OK"), QStringLiteral("Cancelar")}, QStringLiteral("Cancelar"), QStringLiteral("Cancelar")},
    {TTipoMensagem::tmInformacao, TBotoesMensagem::bmRepetirCancelar, TBotaoPadrao::bpPrimeiro, QStringLiteral("Informação"),
     QMessageBox::Information, {QStringLiteral("Repetir"), QStringLiteral("Cancelar")}, QStringLiteral("Repetir"), QStringLiteral("Cancelar")},
    {TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo, QStringLiteral("Confirmação"), QMessageBox::Question,
     {QStringLiteral("Sim"), QStringLiteral("Não")}, QStringLiteral("Não"), QStringLiteral("Não")},
    {TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNaoCancelar, TBotaoPadrao::bpTerceiro, QStringLiteral("Confirmação"),
     QMessageBox::Question, {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Cancelar")}, QStringLiteral("Cancelar"),
     QStringLiteral("Cancelar")},
    // A default beyond the set falls back to the first button.
    {TTipoMensagem::tmAlerta, TBotoesMensagem::bmAbortarRepetirIgnorar, TBotaoPadrao::bpQuarto, QStringLiteral("Alerta"),
     QMessageBox::Warning, {QStringLiteral("Abortar"), QStringLiteral("Repetir"), QStringLiteral("Ignorar")}, QStringLiteral("Abortar"),
     QString()},
};

class MessageBoxLookTest : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(MessageBoxLookTest, CaptionIconButtonsAndDefault)
{
    const BoxCase &c = GetParam();
    // Passed to CreateBox, but this test reads nothing from it.
    QHash<QAbstractButton *, int> codes;
    auto box = TMessageBoxPresenter::CreateBox(QStringLiteral("Texto da mensagem"), c.Tipo, c.Botoes, c.Padrao, &codes);
    // Showing the box and processing events lets the layout place the buttons, so their screen
    // positions give the order the user sees.
    box->show();
    QCoreApplication::processEvents();

    EXPECT_EQ(box->windowTitle(), c.Caption);
    EXPECT_EQ(box->icon(), c.Icon);
    EXPECT_EQ(box->text(), QStringLiteral("Texto da mensagem"));

    QList<QAbstractButton *> buttons = box->buttons();
    // Sorting by the global x of each button's left edge turns the box's button list into
    // left-to-right order, as the Buttons field expects.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
        return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
    });
    QStringList texts;
    for (QAbstractButton *b : buttons)
        texts << b->text();
    EXPECT_EQ(texts, c.Buttons);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), c.Default);
    // A box without an escape button yields an empty string here, which matches the rows whose
    // Escape is empty.
    EXPECT_EQ(box->escapeButton() ? box->escapeButton()->text() : QString(), c.Escape);
}

INSTANTIATE_TEST_SUITE_P(Sets, MessageBoxLookTest, ::testing::ValuesIn(kBoxes));

// Answers the next modal message box once it is up.
void answerNextBox(const std::function<void(QMessageBox *)> &answer)
{
    // The timer has no parent and deletes itself once it has found a box; its timeouts still fire
    // inside the modal loop that Show runs.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // Polls every 10 ms until the active modal widget is a message box; stopping before
        // answering keeps the answer from being given twice.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(box);
        }
    });
    timer->start(10);
}

// Returns the first button whose text matches exactly, or null when none does.
QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// One way of answering a box and the code Show must return for it.
struct AnswerCase
{
    TBotoesMensagem Botoes;
    TBotaoPadrao Padrao;
    // Key is only used when Click is empty; Expected follows the code list below.
    QString Click; // a button's text, or empty for a key
    int Key;
    int Expected;
};

void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << (c.Click.isEmpty() ? QStringLiteral("key %1").arg(c.Key) : c.Click).toStdString() << " -> " << c.Expected;
}

class MessageBoxAnswerTest : public ::testing::TestWithParam<AnswerCase>
{
};

// Codes: 1 OK, 2 Cancelar, 3 Abortar, 4 Repetir, 5 Ignorar, 6 Sim, 7 Não.
const AnswerCase kAnswers[] = {
    {TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo, QStringLiteral("Sim"), 0, 6},
    {TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo, QStringLiteral("Não"), 0, 7},
    // Enter answers the default button: a confirmation defaulting to "Não" is not accepted.
    {TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo, QString(), Qt::Key_Return, 7},
    {TBotoesMensagem::bmSimNao, TBotaoPadrao::bpPrimeiro, QString(), Qt::Key_Return, 6},
    {TBotoesMensagem::bmSimNaoCancelar, TBotaoPadrao::bpPrimeiro, QString(), Qt::Key_Escape, 2},
    {TBotoesMensagem::bmSimNao, TBotaoPadrao::bpPrimeiro, QString(), Qt::Key_Escape, 7},
    {TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro, QString(), Qt::Key_Escape, 1},
    {TBotoesMensagem::bmOkCancelar, TBotaoPadrao::bpPrimeiro, QStringLiteral("Cancelar"), 0, 2},
    {TBotoesMensagem::bmRepetirCancelar, TBotaoPadrao::bpPrimeiro, QStringLiteral("Repetir"), 0, 4},
    {TBotoesMensagem::bmAbortarRepetirIgnorar, TBotaoPadrao::bpPrimeiro, QStringLiteral("Abortar"), 0, 3},
    {TBotoesMensagem::bmAbortarRepetirIgnorar, TBotaoPadrao::bpPrimeiro, QStringLiteral("Ignorar"), 0, 5},
};

TEST_P(MessageBoxAnswerTest, ReturnsTheCodeOfTheButton)
{
    const AnswerCase &c = GetParam();
    answerNextBox([c](QMessageBox *box) {
        if (!c.Click.isEmpty()) {
            QAbstractButton *b = buttonWithText(box, c.Click);
            ASSERT_NE(b, nullptr);
            b->click();
        } else {
            // The key goes to the box itself: Return answers the default button and Escape the
            // escape button, so Escape on "Sim/Não" gives 7 and on "OK" gives 1.
            QTest::keyClick(box, static_cast<Qt::Key>(c.Key));
        }
    });
    // The message kind is always confirmation here; only the button set and the default vary
    // between rows.
    TMessageBoxPresenter presenter;
    EXPECT_EQ(presenter.Show(QStringLiteral("Continuar?"), TTipoMensagem::tmConfirmacao, c.Botoes, c.Padrao), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, MessageBoxAnswerTest, ::testing::ValuesIn(kAnswers));

} // namespace

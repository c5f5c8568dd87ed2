#include "ui/aplicacao/MessageBoxPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon iconOf(TTipoMensagem tipo)
{
    switch (tipo) {
    case TTipoMensagem::tmAlerta:
        return QMessageBox::Warning;
    case TTipoMensagem::tmErro:
        return QMessageBox::Critical;
    case TTipoMensagem::tmInformacao:
        return QMessageBox::Information;
    case TTipoMensagem::tmConfirmacao:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString TextoBotao(int code)
{
    switch (code) {
    case mrOk:
        return QStringLiteral("OK");
    case mrCancel:
        return QStringLiteral("Cancelar");
    case mrAbort:
        return QStringLiteral("Abortar");
    case mrRetry:
        return QStringLiteral("Repetir");
    case mrIgnore:
        return QStringLiteral("Ignorar");
    case mrYes:
        return QStringLiteral("Sim");
    case mrNo:
        return QStringLiteral("Não");
    }
    return {};
}

std::unique_ptr<QMessageBox> TMessageBoxPresenter::CreateBox(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes,
                                                            TBotaoPadrao padrao, QHash<QAbstractButton *, int> *codes)
{
    auto box = std::make_unique<QMessageBox>(QApplication::activeWindow());
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowTitle(CaptionTipoMensagem(tipo));
    box->setIcon(iconOf(tipo));
    box->setText(text);

    const int defaultCode = CodigoBotaoPadrao(botoes, padrao);
    QPushButton *escape = nullptr;
    int escapeRank = 0;
    for (int code : CodigosBotoes(botoes)) {
        // One role for all keeps the buttons in the order of the set instead
        // of the platform's order by role.
        QPushButton *button = box->addButton(TextoBotao(code), QMessageBox::ActionRole);
        codes->insert(button, code);
        if (code == defaultCode)
            box->setDefaultButton(button);
        // Esc answers Cancel, else No, else OK; a set without any of them
        // (Abort, Retry, Ignore) must be answered with a button.
        const int rank = code == mrCancel ? 3 : code == mrNo ? 2 : code == mrOk ? 1 : 0;
        if (rank > escapeRank) {
            escapeRank = rank;
            escape = button;
        }
    }
    if (escape)
        box->setEscapeButton(escape);
    return box;
}

int TMessageBoxPresenter::Show(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes, TBotaoPadrao padrao)
{
    QHash<QAbstractButton *, int> codes;
    const std::unique_ptr<QMessageBox> box = CreateBox(text, tipo, botoes, padrao, &codes);
    box->exec();
    // Without a clicked button (the box closed some other way) the escape
    // button's answer applies, or else the default's.
    if (QAbstractButton *clicked = box->clickedButton(); clicked && codes.contains(clicked))
        return codes.value(clicked);
    if (QAbstractButton *escape = box->escapeButton(); escape && codes.contains(escape))
        return codes.value(escape);
    return CodigoBotaoPadrao(botoes, padrao);
}

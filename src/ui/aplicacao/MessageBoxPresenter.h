#pragma once

#include "core/General.h"

#include <QHash>

#include <memory>

class QAbstractButton;
class QMessageBox;

// Shows MyMessageDlg's messages in a modal QMessageBox: the caption and icon
// of the type, the buttons of the set in their order with Portuguese texts,
// and the default button. Returns the code of the button pressed.
class TMessageBoxPresenter : public IMessagePresenter
{
public:
    int Show(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes, TBotaoPadrao padrao) override;

    // The box Show runs, with the result code of each of its buttons.
    static std::unique_ptr<QMessageBox> CreateBox(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes,
                                                  TBotaoPadrao padrao, QHash<QAbstractButton *, int> *codes);
};

// Text of the button with a result code ("OK", "Cancelar", ..., "Não").
QString TextoBotao(int code);

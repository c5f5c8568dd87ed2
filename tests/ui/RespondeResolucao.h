/*
 * Polls every 20 ms for a modal TfrmResolucaoImagem and answers it: a positive value is put in its
 * field and accepted, and any other value rejects the dialog. Each answer records the proposed
 * resolution, the explanation label's text and a running count.
 */
#pragma once

// Answers the resolution question (TfrmResolucaoImagem) whenever it opens,
// from a timer: with a value, or cancels it (0).

#include "ui/folha/FrmResolucaoImagem.h"

#include <QApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>

class TRespondeResolucao
{
public:
    explicit TRespondeResolucao(int resposta) : FResposta(resposta)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            // Only the active modal widget is examined, so other dialogs, or none, are ignored.
            auto *d = qobject_cast<TfrmResolucaoImagem *>(QApplication::activeModalWidget());
            if (d == nullptr)
                return;
            Proposta = d->Resolucao();
            Texto = d->findChild<QLabel *>(QStringLiteral("lblExplicacao"))->text();
            ++Vezes;
            if (FResposta > 0) {
                d->Campo()->setValue(FResposta);
                d->accept();
            } else {
                d->reject();
            }
        });
        FTimer.start(20);
    }
    int Vezes = 0;
    int Proposta = 0;
    QString Texto;

private:
    int FResposta;
    QTimer FTimer;
};


#pragma once

// Helpers of the window tests: waiting for the event loop, and answering the
// modal windows a test opens (the document notice, the test wizard).

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

inline bool Esperar(const std::function<bool()> &condicao, int ms = 3000)
{
    return QTest::qWaitFor(condicao, ms);
}

// While it lives, answers every modal dialog that opens with the function
// given (which must close it), and counts them.
class TRespondeModais
{
public:
    explicit TRespondeModais(std::function<void(QDialog *)> resposta) : FResposta(std::move(resposta))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d || d == FUltimo)
                return;
            FUltimo = d;
            ++Quantidade;
            FResposta(d);
            FUltimo = nullptr;
        });
        FTimer.start(20);
    }

    int Quantidade = 0;

private:
    std::function<void(QDialog *)> FResposta;
    QTimer FTimer;
    QDialog *FUltimo = nullptr;
};

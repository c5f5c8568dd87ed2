/*
 * Test scaffolding for the sheet view, with three parts. A shown window hosts the view and turns
 * clicks, drags, double-clicks and wheel turns into real Qt events sent to its viewport. A log
 * records the view's signals as text lines in the order they arrive. A helper points the program's
 * configuration at its own ini file in a temporary folder, with given mark colours. The helpers
 * that take image pixels map them through the view's PosicaoNaTela, so they hit the same pixel at
 * any zoom or scroll position.
 */
#pragma once

// A sheet view in a shown window, driven by real mouse, wheel and key events
// sent to its viewport, and a log of the events it reports.

#include "TestSupport.h"

#include "core/Configuracao.h"
#include "ui/folha/VisualizadorFolha.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A Dorv.ini of its own with the two mark colours given, read as the
// program's configuration; the default comes back at the end.
class TConfiguracaoCores
{
public:
    TConfiguracaoCores(const QByteArray &principal, const QByteArray &auxiliar)
    {
        // The ini names a folder and a data file inside this temporary folder, and both are
        // written first so the paths the ini gives point at something that exists.
        const QString raiz = FPasta.path();
        WriteFileBytes(raiz + QStringLiteral("/imagens/.keep"), "");
        WriteFileBytes(raiz + QStringLiteral("/tetrons.dat"), "x");
        const QString ini = raiz + QStringLiteral("/Dorv.ini");
        WriteFileBytes(ini, "[Geral]\r\nDirAvaliacao=" + (raiz + "/imagens").toUtf8() + "\r\nDATTetronFile="
                                + (raiz + "/tetrons.dat").toUtf8() + "\r\nCorElementoPrincipal=" + principal
                                + "\r\nCorElementoAuxiliar=" + auxiliar + "\r\n");
        // The current configuration is freed before the new file name is set. At destruction it is
        // freed again and the name cleared, so later tests do not see these colours.
        FreeConfiguracao();
        SetIniFileName(ini);
    }
    ~TConfiguracaoCores()
    {
        FreeConfiguracao();
        SetIniFileName(QString());
    }

private:
    // Holds the folder; QTemporaryDir removes it with its contents when the helper is destroyed.
    QTemporaryDir FPasta;
};

class TJanelaVisualizador
{
public:
    explicit TJanelaVisualizador(QSize tamanho = QSize(800, 600))
    {
        auto *layout = new QVBoxLayout(&Janela);
        // With no margins the view fills the window, so resizing the window resizes the viewport,
        // as the marking-fit test relies on.
        layout->setContentsMargins(0, 0, 0, 0);
        View = new TVisualizadorFolha(&Janela);
        layout->addWidget(View);
        Janela.resize(tamanho);
        Janela.show();
        // Shown and with events handled, the view has its final size before tests read the
        // viewport or fit an image.
        QApplication::processEvents();
    }

    // The image with the resolution stored in it, as a file would give it.
    void Carregar(const QImage &imagem)
    {
        // Turns dots per metre back into dpi, rounded. For example, 7874 × 0.0254 = 199.9996 gives
        // 200.
        View->SetImagem(imagem, static_cast<int>(std::lround(imagem.dotsPerMeterX() * 0.0254)),
                        static_cast<int>(std::lround(imagem.dotsPerMeterY() * 0.0254)));
        QApplication::processEvents();
    }

    QPointF Tela(const QPoint &pixel) const { return View->PosicaoNaTela(pixel); }

    void Enviar(QEvent::Type tipo, const QPointF &posicao, Qt::MouseButton botao, Qt::MouseButtons botoes,
                Qt::KeyboardModifiers modificadores = Qt::NoModifier)
    {
        QWidget *alvo = View->viewport();
        // Events go to the viewport, which is the widget that receives a scroll area's mouse
        // input; the global position is derived from the local one.
        QMouseEvent evento(tipo, posicao, alvo->mapToGlobal(posicao), botao, botoes, modificadores);
        QApplication::sendEvent(alvo, &evento);
    }

    void Pressionar(const QPoint &pixel, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Enviar(QEvent::MouseButtonPress, Tela(pixel), Qt::LeftButton, Qt::LeftButton, m);
    }
    void Mover(const QPoint &pixel, Qt::MouseButtons botoes = Qt::NoButton)
    {
        Enviar(QEvent::MouseMove, Tela(pixel), Qt::NoButton, botoes);
    }
    void Soltar(const QPoint &pixel, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // On release the event's button is the left one, but no button is still held.
        Enviar(QEvent::MouseButtonRelease, Tela(pixel), Qt::LeftButton, Qt::NoButton, m);
    }
    void Clicar(const QPoint &pixel, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Pressionar(pixel, m);
        Soltar(pixel, m);
    }
    void DuploClique(const QPoint &pixel)
    {
        Clicar(pixel);
        // Same order as a real double-click: press and release, then the double-click event, then
        // a second release.
        Enviar(QEvent::MouseButtonDblClick, Tela(pixel), Qt::LeftButton, Qt::LeftButton);
        Soltar(pixel);
    }
    // Press, two moves and release, in image pixels.
    void Arrastar(const QPoint &de, const QPoint &para)
    {
        ArrastarNaTela(Tela(de), Tela(para));
    }
    void ArrastarNaTela(const QPointF &de, const QPointF &para, Qt::MouseButton botao = Qt::LeftButton)
    {
        Enviar(QEvent::MouseButtonPress, de, botao, botao);
        // The move halfway gives the view a drag in progress before the move to the end point.
        Enviar(QEvent::MouseMove, (de + para) / 2, Qt::NoButton, botao);
        Enviar(QEvent::MouseMove, para, Qt::NoButton, botao);
        Enviar(QEvent::MouseButtonRelease, para, botao, Qt::NoButton);
    }
    void Roda(const QPointF &posicao, int angulo, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
    {
        QWidget *alvo = View->viewport();
        // A vertical angle delta only, with no pixel delta; 120 is one wheel notch, and positive
        // means away from the user.
        QWheelEvent evento(posicao, alvo->mapToGlobal(posicao), QPoint(), QPoint(0, angulo), Qt::NoButton, modificadores,
                           Qt::NoScrollPhase, false);
        QApplication::sendEvent(alvo, &evento);
    }

    // The window owns the view as its child, so the view is deleted with the window.
    QWidget Janela;
    TVisualizadorFolha *View = nullptr;
};

// The view's events as lines of text, in the order they came.
class TRegistroEventos
{
public:
    explicit TRegistroEventos(TVisualizadorFolha &view)
    {
        auto ponto = [](const QPoint &p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
        QObject::connect(&view, &TVisualizadorFolha::MouseSolto, &FContexto,
                         [this, ponto](Qt::MouseButton, const QPoint &p) { Linhas << QStringLiteral("solto ") + ponto(p); });
        QObject::connect(&view, &TVisualizadorFolha::NovoObjeto, &FContexto,
                         [this](int h) { Linhas << QStringLiteral("novo %1").arg(h); });
        QObject::connect(&view, &TVisualizadorFolha::DuploClique, &FContexto,
                         [this, ponto](const QPoint &p) { Linhas << QStringLiteral("duplo ") + ponto(p); });
        QObject::connect(&view, &TVisualizadorFolha::ObjetoMovidoRedimensionado, &FContexto,
                         [this](int h) { Linhas << QStringLiteral("movido %1").arg(h); });
        QObject::connect(&view, &TVisualizadorFolha::ObjetoSelecionado, &FContexto,
                         [this](int h) { Linhas << QStringLiteral("selecionado %1").arg(h); });
        QObject::connect(&view, &TVisualizadorFolha::SelecaoAlterada, &FContexto,
                         [this] { Linhas << QStringLiteral("selecao"); });
    }

    QStringList Linhas;

private:
    // Used as the context of every connection, so the connections drop when the log is destroyed
    // and the lambdas never touch a log that is gone.
    QObject FContexto;
};

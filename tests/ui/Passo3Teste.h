/*
 * Sets up step 3 of the wizard for a fresh examinee inside a window, with sheets written as image
 * files and mouse input delivered straight to the sheet view's viewport. A test creates sheets
 * with Folha, then calls Mostrar, then Abrir for a sheet, and afterwards drives the screen with
 * Clicar, Arrastar or Escolher. Each of these turns sheet pixels into viewport positions through
 * the view at the moment of the call. The scripted presenter installed by the constructor records
 * the messages the screen shows, and MensagensMostradas reads them back.
 */
#pragma once

// The analysis step on an examinee of a throw-away installation, driven by
// real mouse events sent to its sheet view.

#include "services/InstalacaoNegocio.h"
#include "persistence/ArvoreDeTeste.h"

#include "core/General.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "ui/assistente/FrmPasso3.h"
#include "ui/folha/Vetorizador.h"
#include "ui/folha/VisualizadorFolha.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

class Passo3Fixture
{
public:
    // Size in pixels of every sheet image Folha writes; at 150 dpi, 900 pixels is 152.4 mm.
    static constexpr int Largura = 900;
    static constexpr int Altura = 700;

    Passo3Fixture()
    {
        // Kept so the tests can read back the messages recorded while they run.
        Mensagens = &InstallScriptedPresenter();
        Candidato = arvore::NovoCandidato();
        // The marks are made by hand at the pixels the tests give: no
        // proposals come by themselves (the assisted tests switch them on).
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dorv"), QStringLiteral("Dorv"))
            .setValue(QStringLiteral("Marcacao/SugerirMarcacoes"), false);
    }

    ~Passo3Fixture()
    {
        // The window, and with it the screen it owns, is destroyed before a fresh presenter
        // replaces the scripted one, so the next test starts with no recorded messages.
        Janela.reset();
        InstallScriptedPresenter();
    }

    TAvaliacao &Avaliacao() const { return *Candidato->GetAvaliacao(); }

    // A sheet with its image file: white at 150 dpi, a black block in the
    // upper left corner so that a turn shows.
    TFolhaDeTeste *Folha(TTipoFolha tipo, int32_t numero)
    {
        TFolhaDeTeste *folha = arvore::NovaFolha(Avaliacao(), tipo, numero);
        QImage imagem(Largura, Altura, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QPainter p(&imagem);
        p.fillRect(QRect(0, 0, 120, 80), Qt::black);
        p.end();
        // 5906 dots per metre is 150 dpi (150 / 0.0254 ≈ 5905.5), the resolution the tests'
        // millimetre conversions assume.
        imagem.setDotsPerMeterX(5906);
        imagem.setDotsPerMeterY(5906);
        // EXPECT rather than ASSERT: a failed save is reported, but the sheet is still returned.
        EXPECT_TRUE(imagem.save(folha->GetNomeArquivoCompleto(), "JPG", 95));
        return folha;
    }

    void Mostrar()
    {
        Janela = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(Janela.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Parented to the window, which deletes it; Tela only borrows the pointer.
        Tela = new TfrmPasso3(Janela.get());
        // Nor does a point snap to the ink.
        Tela->SetExtratorFeicoes([](const assist::TImagemCinza &, double, double) { return assist::TFeicoes{}; });
        layout->addWidget(Tela);
        Tela->SetCandidato(Candidato.get());
        Janela->resize(1100, 760);
        Janela->show();
        // Lets the window be shown and laid out before the screen is activated.
        QApplication::processEvents();
        Tela->FormActivate();
    }

    void Abrir(TFolhaDeTeste *folha)
    {
        Tela->AbrirFolha(folha);
        // On failure this returns from Abrir only; the calling test goes on unless it checks for a
        // fatal failure.
        ASSERT_TRUE(Tela->EsperarImagem());
        QApplication::processEvents();
    }

    TVisualizadorFolha &View() const { return *Tela->Visualizador(); }
    QPointF NaTela(const QPoint &pixel) const { return View().PosicaoNaTela(pixel); }

    void Enviar(QEvent::Type tipo, const QPointF &posicao, Qt::MouseButton botao, Qt::MouseButtons botoes,
                Qt::KeyboardModifiers modificadores = Qt::NoModifier)
    {
        // Events go to the viewport, where the view takes its mouse input, and sendEvent delivers
        // them synchronously, so their effect is done on return.
        QWidget *alvo = View().viewport();
        QMouseEvent evento(tipo, posicao, alvo->mapToGlobal(posicao), botao, botoes, modificadores);
        QApplication::sendEvent(alvo, &evento);
    }
    void Arrastar(const QPoint &de, const QPoint &para)
    {
        const QPointF a = NaTela(de), b = NaTela(para);
        Enviar(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        // A midway move comes before the final one, with the left button held in the buttons state
        // throughout, so the drag passes through an intermediate point.
        Enviar(QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
        Enviar(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        Enviar(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    }
    void Clicar(const QPoint &pixel, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        const QPointF a = NaTela(pixel);
        Enviar(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton, m);
        Enviar(QEvent::MouseButtonRelease, a, Qt::LeftButton, Qt::NoButton, m);
    }

    // Selects an area of the sheet and chooses the test from the popup.
    void Escolher(const QRect &area, TMao mao, TTiposDeTeste tipo, TSubTiposDeTeste subTipo)
    {
        Arrastar(area.topLeft(), area.bottomRight());
        // The test is only chosen from the popup once the drag has left the screen in the
        // area-selected state.
        ASSERT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoAreaSelecionada);
        ASSERT_TRUE(Tela->EscolherTeste(mao, tipo, subTipo));
        QApplication::processEvents();
    }

    // The popup's item of a hand and a test, or nullptr.
    QAction *ItemDoMenu(TMao mao, const QString &teste) const
    {
        for (QAction *a : Tela->MenuTestes()->actions()) {
            // Only submenus titled "Mão " plus the hand's name are searched, and items are matched
            // by exact text.
            if (a->menu() == nullptr || a->text() != QStringLiteral("Mão ") + NomeMao(mao))
                continue;
            for (QAction *t : a->menu()->actions())
                if (t->text() == teste)
                    return t;
        }
        return nullptr;
    }

    QStringList Textos(QTreeWidgetItem *node) const
    {
        QStringList textos;
        // A null node yields an empty list, so a missing tree node compares as having no children.
        if (node == nullptr)
            return textos;
        for (int i = 0; i < node->childCount(); ++i)
            textos << node->child(i)->text(0);
        return textos;
    }

    QStringList MensagensMostradas() const
    {
        QStringList textos;
        for (const auto &m : Mensagens->Mensagens())
            textos << m.Texto;
        return textos;
    }

    // Members are built in this order and destroyed in reverse, so the installation outlives the
    // candidate and the window.
    TInstalacaoNegocio Instalacao;
    TScriptedMessagePresenter *Mensagens = nullptr;
    std::unique_ptr<TCandidato> Candidato;
    std::unique_ptr<QWidget> Janela;
    // Owned by Janela; it stays null until Mostrar.
    TfrmPasso3 *Tela = nullptr;
};

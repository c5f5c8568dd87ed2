#pragma once

// A sheet of an examinee's assessment analysed through the scripted view:
// coordinates in the tests are millimetres on the sheet, turned into image
// pixels at 254 dots per inch (ten pixels a millimetre) as the view reports them.

#include "VetorizadorDeTeste.h"

#include "persistence/ArvoreDeTeste.h"
#include "persistence/PersistenceTestSupport.h" // readable QString values

#include "analysis/FolhaDeTesteController.h"
#include "analysis/TesteController.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

// Pixel of a position in millimetres.
inline QPoint P(double x, double y)
{
    return QPoint(static_cast<int>(std::lround(x * 10)), static_cast<int>(std::lround(y * 10)));
}

// Type of the sheet that holds a sub-test.
inline TTipoFolha FolhaDoTeste(TTiposDeTeste tipo, TSubTiposDeTeste sub)
{
    switch (tipo) {
    case TTiposDeTeste::Lineogramas:
        return TTipoFolha::Lineogramas;
    case TTiposDeTeste::ZigueZague:
        return TTipoFolha::ZigueZague;
    case TTiposDeTeste::Escadas:
    case TTiposDeTeste::Circulos:
        return TTipoFolha::EscadasECirculos;
    case TTiposDeTeste::Cadeias:
        return TTipoFolha::Cadeias;
    case TTiposDeTeste::Paralelas:
        return sub == TSubTiposDeTeste::Egocifugo ? TTipoFolha::ParalelasEgocifugasEUsVerticais
                                                  : TTipoFolha::ParalelasEgocipetasEUsSagitais;
    case TTiposDeTeste::Us:
        return sub == TSubTiposDeTeste::Verticais ? TTipoFolha::ParalelasEgocifugasEUsVerticais
                                                  : TTipoFolha::ParalelasEgocipetasEUsSagitais;
    }
    return TTipoFolha::Lineogramas;
}

class MarcacaoFixture
{
protected:
    std::unique_ptr<TCandidato> candidato = arvore::NovoCandidato();
    TVetorizadorDeTeste v;
    std::map<TTipoFolha, TFolhaDeTeste *> folhas;
    std::unique_ptr<TFolhaDeTesteController> folhaController;
    std::unique_ptr<TTelaDeTeste> tela;

    TFolhaDeTeste &Folha(TTipoFolha tipo)
    {
        TFolhaDeTeste *&f = folhas[tipo];
        if (f == nullptr)
            f = arvore::NovaFolha(*candidato->GetAvaliacao(), tipo, 900000 + static_cast<int>(tipo));
        return *f;
    }

    // Opens the sheet of the sub-test (unless it is the one open) and starts the sub-test.
    TTesteController &Iniciar(TTiposDeTeste tipo, TMao mao, TSubTiposDeTeste sub)
    {
        TFolhaDeTeste &folha = Folha(FolhaDoTeste(tipo, sub));
        if (folhaController == nullptr || &folhaController->GetFolha() != &folha) {
            tela.reset();
            folhaController = std::make_unique<TFolhaDeTesteController>(folha);
            tela = std::make_unique<TTelaDeTeste>(v, *folhaController);
        }
        folhaController->CriarTeste(v, tipo, 10, 20, 1010, 1020, mao, sub);
        return folhaController->ObterTesteControllerAtivo();
    }

    TTesteController &Ctl() { return folhaController->ObterTesteControllerAtivo(); }
    TTeste &Teste() { return folhaController->ObterTesteAtivo(); }
    QString Tip() { return Ctl().GetTip(); }

    void Linha(double x1, double y1, double x2, double y2) { v.Arrastar(P(x1, y1), P(x2, y2)); }
    void Clique(double x, double y) { v.Clicar(P(x, y)); }

    // The value listed under the name, NaN when absent.
    double Valor(const QString &nome)
    {
        for (const RVariavelTeste &var : Teste().ListaVariaveis()) {
            if (var.Nome == nome)
                return var.Valor;
        }
        ADD_FAILURE() << "sem a variável " << nome.toStdString();
        return std::nan("");
    }

    QStringList Erros() const { return tela->Erros; }
};

// An element compared with its corners in millimetres.
inline void ExpectCantos(const TElementoGrafico *e, double x1, double y1, double x2, double y2)
{
    ASSERT_NE(e, nullptr);
    const TPonto *a = nullptr;
    const TPonto *b = nullptr;
    if (auto *r = dynamic_cast<const TReta *>(e)) {
        a = &r->GetP1();
        b = &r->GetP2();
    } else if (auto *q = dynamic_cast<const TQuadrado *>(e)) {
        a = &q->GetP1();
        b = &q->GetP2();
    }
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->GetX(), x1, 1e-9);
    EXPECT_NEAR(a->GetY(), y1, 1e-9);
    EXPECT_NEAR(b->GetX(), x2, 1e-9);
    EXPECT_NEAR(b->GetY(), y2, 1e-9);
}

// Closing instructions, as the user reads them.
inline const QString kAnalisarReiniciar = QString::fromUtf8(
    "Clique no botão Analisar para obter os resultados.\rClique no botão Reiniciar para refazer a análise do teste.");
inline const QString kAnalisarOuReiniciar = QString::fromUtf8(
    "Clique no botão Analisar para obter os resultados ou clique no botão Reiniciar para refazer a análise do teste.");
inline const QString kConfirmar = QString::fromUtf8(
    "Clique no botão Confirmar Análise para registrar os resultados.\rClique no botão Reiniciar para refazer a análise do teste.");

#pragma once

// Examinee trees for the persistence, business and command-line tests:
// valid examinee and assessment data, and sub-tests marked the way the
// psychologist marks them. Header-only, so that every test folder can use it.

#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/CreateNewTeste.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <vector>

namespace arvore {

inline QDateTime Data(int ano, int mes, int dia, int h = 0, int m = 0, int s = 0)
{
    return QDateTime(QDate(ano, mes, dia), QTime(h, m, s));
}

// Every field the validation asks for, with accents and a quote in the texts.
inline void PreencherCandidato(TCandidato &c, const QString &nome = QStringLiteral("João D'Ávila"))
{
    c.SetNome(nome);
    c.SetTipoDocumento(QStringLiteral("RG"));
    c.SetDocumento(QStringLiteral("12.345.678-9"));
    c.SetDataNascimento(Data(1990, 3, 14));
    c.SetNaturalidade(QStringLiteral("Ribeirão Preto"));
    c.SetSexo(TSexo::Masculino);
    c.SetEstadoCivil(QStringLiteral("Solteiro (a)"));
    c.SetGrauDeInstrucao(QStringLiteral("Ensino Médio Completo"));
    c.SetProfissao(QStringLiteral("Técnico; \"sênior\""));
    c.SetMaoDominante(TMao::Esquerda);
    c.SetJaFezOTeste(true);
    c.SetParaQueFez(QStringLiteral("Seleção"));
    c.SetUtilizaAlgumMedicamento(false);
}

inline void PreencherAvaliacao(TAvaliacao &a)
{
    a.SetDataAplicacaoDoTeste(Data(2023, 5, 10, 9, 30));
    a.SetDataInclusao(Data(2023, 5, 10, 11, 2, 3));
    a.SetCompreendeuAsIntrucoesDoTeste(TTipoSimNao::Nao);
    a.SetComportamentoDuranteTeste(QStringLiteral("Adequado"));
    a.SetNomeAvaliador(QStringLiteral("Avaliadora"));
    a.SetHorarioAplicacao(QStringLiteral("09:30"));
    a.SetDuracaoAplicacao(QStringLiteral("00:45"));
    a.SetQtdDiasAplicacao(1);
    a.SetMotivoAvaliacao(QStringLiteral("Seleção"));
    a.SetPsicologoResponsavel(QStringLiteral("Dra. Psicóloga"));
    a.SetCRP(QStringLiteral("06/12345"));
    a.SetTabelaTetronID(QStringLiteral("DEM"));
}

// A new examinee with valid data and an assessment without sheets.
inline std::unique_ptr<TCandidato> NovoCandidato(const QString &nome = QStringLiteral("João D'Ávila"))
{
    auto c = std::make_unique<TCandidato>();
    PreencherCandidato(*c, nome);
    PreencherAvaliacao(*TAvaliacao::Create(*c));
    return c;
}

inline TFolhaDeTeste *NovaFolha(TAvaliacao &a, TTipoFolha tipo, int32_t numero)
{
    TFolhaDeTeste *folha = TFolhaDeTeste::Create(a.GetFolhasDeTeste());
    folha->SetNumeroFolha(numero);
    folha->SetTipoFolha(tipo);
    folha->SetNomeArquivo(QStringLiteral("0%1[%2].jpg").arg(static_cast<int>(tipo)).arg(numero));
    return folha;
}

inline TTeste *NovoTeste(TFolhaDeTeste &folha, TTiposDeTeste tipo, TMao mao, TSubTiposDeTeste subTipo)
{
    TTeste *teste = CreateNewTeste(tipo, folha.GetTestes());
    teste->SetMao(mao);
    teste->SetSubTipo(subTipo);
    teste->SetX1(10);
    teste->SetY1(20);
    teste->SetX2(310);
    teste->SetY2(420);
    return teste;
}

// ------------------------------------------------------------ markings

using TMarcador = TTeste *(*)(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo);

// Model line, then the last line drawn. Vertical and sagittal: model from
// (60,20) to (60,120), drawn from (63+d,30) to (63+d,110): DS = 3 + d, DP = 0
// (same midpoint height), CL = 80.
inline TTeste *MarcarLineogramas(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TTeste *teste = NovoTeste(folha, TTiposDeTeste::Lineogramas, mao, subTipo);
    TElementosTeste &e = teste->GetElementos();
    const double d = mao == TMao::Direita ? 2 : -1;
    if (subTipo == TSubTiposDeTeste::Horizontais) {
        e.Add(std::make_unique<TReta>(20, 60, 120, 60));
        e.Add(std::make_unique<TReta>(25 + d, 55, 95 + d, 55));
    } else {
        e.Add(std::make_unique<TReta>(60, 20, 60, 120));
        e.Add(std::make_unique<TReta>(63 + d, 30, 63 + d, 110));
    }
    return teste;
}

// Vertical line between the stairs, third-step and top lines, then the
// squares on the step vertices: four up, three down.
inline TTeste *MarcarEscadas(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TTeste *teste = NovoTeste(folha, TTiposDeTeste::Escadas, mao, subTipo);
    TElementosTeste &e = teste->GetElementos();
    e.Add(std::make_unique<TReta>(100, 10, 100, 150));
    e.Add(std::make_unique<TReta>(10, 130, 190, 130));
    e.Add(std::make_unique<TReta>(10, 30, 190, 30));
    const double lado = mao == TMao::Direita ? -1 : 1;
    for (int i = 0; i < 4; ++i)
        e.Add(std::make_unique<TQuadrado>(100 + lado * (80 - 10 * i), 120 - 20 * i, 102 + lado * (80 - 10 * i), 122 - 20 * i));
    for (int i = 0; i < 3; ++i)
        e.Add(std::make_unique<TQuadrado>(100 - lado * (10 + 10 * i), 50 + 20 * i, 102 - lado * (10 + 10 * i), 52 + 20 * i));
    return teste;
}

// Square around the model circle (centre 30,30), then around the drawn one
// (centre 33,26): DPv = 4 (drawn centre higher), DSv = 3.
inline TTeste *MarcarCirculos(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TTeste *teste = NovoTeste(folha, TTiposDeTeste::Circulos, mao, subTipo);
    TElementosTeste &e = teste->GetElementos();
    e.Add(std::make_unique<TQuadrado>(20, 20, 40, 40));
    e.Add(std::make_unique<TQuadrado>(23, 16, 43, 36));
    return teste;
}

// Rectangle around the third link, the two band lines 50 mm apart, then a
// rectangle around each link inside the band.
inline TTeste *MarcarCadeias(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TTeste *teste = NovoTeste(folha, TTiposDeTeste::Cadeias, mao, subTipo);
    TElementosTeste &e = teste->GetElementos();
    const bool sobe = subTipo == TSubTiposDeTeste::Egocifugo || subTipo == TSubTiposDeTeste::Ascendentes;
    const double desvio = mao == TMao::Direita ? 0.3 : -0.25;
    if (sobe) {
        e.Add(std::make_unique<TQuadrado>(40, 100, 50, 110));
        e.Add(std::make_unique<TReta>(0, 100, 90, 100));
        e.Add(std::make_unique<TReta>(0, 50, 90, 50));
        for (int i = 0; i < 12; ++i) {
            const double x = 45 + desvio * i;
            const double y = 97 - 4 * i;
            e.Add(std::make_unique<TQuadrado>(x - 3, y - 1.8, x + 3.1, y + 1.7));
        }
    } else {
        e.Add(std::make_unique<TQuadrado>(40, 140, 50, 150));
        e.Add(std::make_unique<TReta>(0, 150, 90, 150));
        e.Add(std::make_unique<TReta>(0, 200, 90, 200));
        for (int i = 0; i < 11; ++i) {
            const double x = 45 - desvio * i;
            const double y = 153 + 4.2 * i;
            e.Add(std::make_unique<TQuadrado>(x - 2.9, y - 1.7, x + 3, y + 1.9));
        }
    }
    return teste;
}

// Starting line, the line 100 mm away, then the zigzag: vertices from just
// outside the band to beyond the far line, drifting sideways.
inline TTeste *MarcarZigZag(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo, int qtdVertices)
{
    TTeste *teste = NovoTeste(folha, TTiposDeTeste::ZigueZague, mao, subTipo);
    TElementosTeste &e = teste->GetElementos();
    const bool sobe = subTipo == TSubTiposDeTeste::Egocifugo;
    const double yInicio = sobe ? 170 : 40;
    const double sentido = sobe ? -1 : 1;
    e.Add(std::make_unique<TReta>(20, yInicio, 180, yInicio + 0.3));
    e.Add(std::make_unique<TReta>(20, yInicio + 100 * sentido, 180, yInicio + 100 * sentido + 0.3));
    const double primeira = mao == TMao::Direita ? 70 : 130;
    const double segunda = mao == TMao::Direita ? 130 : 70;
    const double passo = (sobe ? 108.0 : 122.0) / qtdVertices;
    std::vector<std::unique_ptr<TPonto>> vertices;
    for (int i = 0; i < qtdVertices; ++i)
        vertices.push_back(std::make_unique<TPonto>((i % 2 == 0 ? primeira : segunda) + 0.4 * i,
                                                    yInicio - 2 * sentido + passo * sentido * i));
    e.Add(std::make_unique<TPoliLinha>(std::move(vertices)));
    return teste;
}

inline TTeste *MarcarZigZag(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    return MarcarZigZag(folha, mao, subTipo, 20);
}

// Base line, band start and the line 100 mm beyond it, then the drawn lines
// (count of them by default 15 away from the body, 14 towards it).
inline TTeste *MarcarParalelas(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo, int quantidade)
{
    TTeste *teste = NovoTeste(folha, TTiposDeTeste::Paralelas, mao, subTipo);
    TElementosTeste &e = teste->GetElementos();
    const bool sobe = subTipo == TSubTiposDeTeste::Egocifugo;
    const double yBase = sobe ? 200 : 10;
    const double sentido = sobe ? -1 : 1;
    const double yLinha1 = yBase + 50 * sentido;
    e.Add(std::make_unique<TReta>(20, yBase, 180, yBase + 0.4));
    e.Add(std::make_unique<TReta>(20, yLinha1, 180, yLinha1 + 0.4));
    e.Add(std::make_unique<TReta>(20, yLinha1 + 100 * sentido, 180, yLinha1 + 100 * sentido + 0.4));
    const double desvio = mao == TMao::Direita ? 0.35 : -0.3;
    const double passo = 94.0 / quantidade;
    for (int i = 0; i < quantidade; ++i) {
        const double x = 100 + desvio * i;
        const double y = yLinha1 + (4 + passo * i) * sentido;
        e.Add(std::make_unique<TReta>(x - 40 - 0.2 * (i % 3), y + 0.3, x + 39 + 0.3 * (i % 4), y - 0.2));
    }
    return teste;
}

inline TTeste *MarcarParalelas(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    return MarcarParalelas(folha, mao, subTipo, subTipo == TSubTiposDeTeste::Egocifugo ? 15 : 14);
}

// Base of the printed U and base of the last U drawn, a few millimetres off.
inline TTeste *MarcarUs(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TTeste *teste = NovoTeste(folha, TTiposDeTeste::Us, mao, subTipo);
    TElementosTeste &e = teste->GetElementos();
    const double d = mao == TMao::Direita ? 2.2 : -1.7;
    e.Add(std::make_unique<TReta>(30, 100, 70, 100.2));
    e.Add(std::make_unique<TReta>(33 + d, 97.4, 74 + d, 96.9));
    return teste;
}

inline const std::map<TTiposDeTeste, TMarcador> &Marcadores()
{
    static const std::map<TTiposDeTeste, TMarcador> marcadores = {
        {TTiposDeTeste::Us, MarcarUs},
        {TTiposDeTeste::Paralelas, static_cast<TMarcador>(MarcarParalelas)},
        {TTiposDeTeste::ZigueZague, static_cast<TMarcador>(MarcarZigZag)},
        {TTiposDeTeste::Lineogramas, MarcarLineogramas},
        {TTiposDeTeste::Escadas, MarcarEscadas},
        {TTiposDeTeste::Circulos, MarcarCirculos},
        {TTiposDeTeste::Cadeias, MarcarCadeias},
    };
    return marcadores;
}

// Every sheet type once (numbers from primeiroNumero on), with every admitted
// sub-test of both hands: the thirty sub-tests of a complete assessment.
inline void MarcarAvaliacao(TAvaliacao &a, int32_t primeiroNumero = 837501)
{
    int32_t numero = primeiroNumero;
    for (TTipoFolha tipoFolha : TODOS_TIPOS_FOLHA) {
        TFolhaDeTeste *folha = NovaFolha(a, tipoFolha, numero++);
        for (const auto &[tipo, marcador] : Marcadores()) {
            for (TSubTiposDeTeste subTipo : TODOS_SUBTIPOS_DE_TESTE) {
                if (!TesteAdmitido(tipoFolha, tipo, subTipo))
                    continue;
                for (TMao mao : TODAS_MAOS)
                    marcador(*folha, mao, subTipo);
            }
        }
    }
}

} // namespace arvore

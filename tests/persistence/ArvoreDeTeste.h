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

inline const std::map<TTiposDeTeste, TMarcador> &Marcadores()
{
    static const std::map<TTiposDeTeste, TMarcador> marcadores = {
        {TTiposDeTeste::Lineogramas, MarcarLineogramas},
        {TTiposDeTeste::Escadas, MarcarEscadas},
        {TTiposDeTeste::Circulos, MarcarCirculos},
    };
    return marcadores;
}

// Whether every kind of sub-test can be marked (the complete assessment).
inline bool TodosOsTiposMarcaveis()
{
    return Marcadores().size() == static_cast<std::size_t>(QTD_TIPOS_DE_TESTE);
}

// Every sheet type once (numbers from primeiroNumero on), with every admitted
// sub-test of both hands whose kind can be marked.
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

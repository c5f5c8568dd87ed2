#pragma once

// Shared set-up of the sheet and sub-test tests: an assessment's sheet list,
// sheets of a given type and number, a configurable stand-in sub-test and a
// configuration read from a throw-away Dorv.ini.

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/LoggingConfigurator.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/CreateNewTeste.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"
#include "model/TesteConjuntoRetas.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A sheet of the list with the type and number (set as the step-2 screen does).
inline TFolhaDeTeste *NovaFolha(TFolhasDeTeste &folhas, TTipoFolha tipo, int32_t numero)
{
    TFolhaDeTeste *folha = TFolhaDeTeste::Create(folhas);
    folha->SetNumeroFolha(numero);
    folha->SetTipoFolha(tipo);
    return folha;
}

// A sub-test of any type whose element check and calculation the test scripts.
class TTesteFalso : public TTeste
{
public:
    explicit TTesteFalso(TTiposDeTeste tipo)
        : FTipo(tipo)
    {
    }

    TTiposDeTeste GetTipoDeTeste() const override { return FTipo; }
    void ValidarElementos() override
    {
        if (FalhaNaValidacao)
            FalhaNaValidacao();
    }
    void CalcularMedidas() override
    {
        ++Calculos;
        TPonto a(0, 0), b(1, 1);
        CriarRetaTemporaria(a, b, QStringLiteral("Aux"));
        if (FalhaNoCalculo)
            FalhaNoCalculo();
    }
    TVariaveisTeste ListaVariaveis() override
    {
        return {{QStringLiteral("X"), TVariavelTetron::DPv, ValorOuNaN([this] {
                     if (FalhaNoValor)
                         FalhaNoValor();
                     return 1.5;
                 })}};
    }

    // The logging helpers of the base, reachable from the tests.
    using TTeste::LogElemento;
    using TTeste::LogFimCalcularMedidas;
    using TTeste::LogInicioCalcularMedidas;
    using TTeste::LogSubTipoEMao;

    int Calculos = 0;
    std::function<void()> FalhaNaValidacao;
    std::function<void()> FalhaNoCalculo;
    std::function<void()> FalhaNoValor;

private:
    TTiposDeTeste FTipo;
};

// Adds a stand-in test to the sheet and sets hand and sub-type as the analysis does.
inline TTesteFalso *NovoTesteFalso(TFolhaDeTeste &folha, TTiposDeTeste tipo, TMao mao, TSubTiposDeTeste subTipo)
{
    auto teste = std::make_unique<TTesteFalso>(tipo);
    TTesteFalso *t = teste.get();
    folha.GetTestes().Add(std::move(teste));
    t->SetMao(mao);
    t->SetSubTipo(subTipo);
    return t;
}

// Creates a test of the type through the factory and sets hand and sub-type
// as the analysis does.
template <typename T>
T *NovoTeste(TFolhaDeTeste &folha, TTiposDeTeste tipo, TMao mao, TSubTiposDeTeste subTipo)
{
    TTeste *teste = CreateNewTeste(tipo, folha.GetTestes());
    teste->SetMao(mao);
    teste->SetSubTipo(subTipo);
    T *typed = dynamic_cast<T *>(teste);
    EXPECT_NE(typed, nullptr);
    return typed;
}

// Names of the auxiliary lines of the last calculation, in order.
inline QStringList NomesTemporarios(const TTeste &teste)
{
    QStringList nomes;
    for (int i = 0; i < teste.GetElementosTemporarios().GetCount(); ++i)
        nomes << teste.GetElementosTemporarios().GetItems(i)->GetNome();
    return nomes;
}

// Writes a Dorv.ini whose image folder exists and reads it as the program's
// configuration; restores the default at the end.
class TConfiguracaoDeTeste
{
public:
    TConfiguracaoDeTeste()
    {
        const QString root = FDir.path();
        const QString ini = root + QStringLiteral("/Dorv.ini");
        WriteFileBytes(root + QStringLiteral("/imagens/.keep"), "");
        WriteFileBytes(root + QStringLiteral("/tetrons.dat"), "x");
        WriteFileBytes(ini, "[Geral]\r\nDirAvaliacao=" + (root + "/imagens").toUtf8() + "\r\nDATTetronFile="
                                + (root + "/tetrons.dat").toUtf8() + "\r\n");
        FreeConfiguracao();
        SetIniFileName(ini);
    }
    ~TConfiguracaoDeTeste()
    {
        FreeConfiguracao();
        SetIniFileName(QString());
    }

    void SetDirAvaliacao(const QString &dir) { getConfiguracao().DirAvaliacao = dir; }

private:
    QTemporaryDir FDir;
};


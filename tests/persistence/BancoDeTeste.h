#pragma once

// A persistence facade on throw-away database files: the main database
// (created at version 3 with its demonstration rows) and a small tetron
// database whose ranges the tests know. The paths hold quotes, a semicolon
// and accents. With DORV_TESTE_MOTOR=postgresql the main database is an
// empty database on the tests' server instead, and Banco names it for
// TRawDb. Header-only, for every test folder.

#include "PersistenceTestSupport.h"
#include "ServidorDeTeste.h"

#include "persistence/DAOFacade.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TBancoDeTeste
{
public:
    TBancoDeTeste()
    {
        EXPECT_TRUE(FDir.isValid());
        Banco = FDir.filePath(QStringLiteral("Banco d'Ávila; \"1\".dat"));
        Tetrons = FDir.filePath(QStringLiteral("Tetrons ção; 'x'.dat"));
        CriarTetrons(Tetrons);
        Facade = std::make_unique<TDAOFacade>();
        if (ServidorDeTeste::Ativo()) {
            FServidor = std::make_unique<ServidorDeTeste::TBancoNoServidor>();
            Banco = FServidor->Endereco();
            Facade->GetConnection().UsarServidor(FServidor->Configuracao());
        } else {
            Facade->GetConnection().SetDatabase(Banco);
        }
        Facade->GetConnection().Connect();
        Facade->GetTetronConnection().SetDatabase(Tetrons);
        Facade->GetTetronConnection().Connect();
    }

    ~TBancoDeTeste()
    {
        Facade.reset();
        FServidor.reset();
    }

    // Two tables; ranges of DPv for lineograms of the right hand in "TST":
    // [-5, -1] -> -2, [0, 0] -> 0, [1, 9] -> 3, [10, 20] -> 15, [-40, -6] -> -20,
    // and two overlapping ranges [30, 40] -> 7 and [35, 50] -> 8.
    static void CriarTetrons(const QString &caminho)
    {
        TRawDb db(caminho);
        db.Exec(QStringLiteral(
            "BEGIN;"
            "CREATE TABLE TabTetrons (Tabela VARCHAR(3), Descricao VARCHAR(100));"
            "INSERT INTO TabTetrons VALUES ('tst', 'Tabela de teste');"
            "INSERT INTO TabTetrons VALUES ('DEMX', 'Demonstração');"
            "INSERT INTO TabTetrons VALUES ('ABC', 'Primeira');"
            "CREATE TABLE Tetrons (Tabela VARCHAR(3), Variavel VARCHAR(10), Tipo CHAR(2), SubTipo CHAR(2), Mao CHAR(1),"
            " Fx_Inicial INTEGER, Fx_Final INTEGER, Tetron INTEGER);"
            "INSERT INTO Tetrons VALUES ('TST', 'DPv', 'LG', 'NE', 'D', -5, -1, -2);"
            "INSERT INTO Tetrons VALUES ('TST', 'DPv', 'LG', 'NE', 'D', 0, 0, 0);"
            "INSERT INTO Tetrons VALUES ('TST', 'DPv', 'LG', 'NE', 'D', 1, 9, 3);"
            "INSERT INTO Tetrons VALUES ('TST', 'DPv', 'LG', 'NE', 'D', 10, 20, 15);"
            "INSERT INTO Tetrons VALUES ('TST', 'DPv', 'LG', 'NE', 'D', -40, -6, -20);"
            "INSERT INTO Tetrons VALUES ('TST', 'DPv', 'LG', 'NE', 'D', 30, 40, 7);"
            "INSERT INTO Tetrons VALUES ('TST', 'DPv', 'LG', 'NE', 'D', 35, 50, 8);"
            "INSERT INTO Tetrons VALUES ('TST', 'DPv', 'LG', 'NE', 'E', 1, 9, -3);"
            "INSERT INTO Tetrons VALUES ('TST', 'CL Max', 'PP', 'EF', 'D', 100, 200, 4);"
            "INSERT INTO Tetrons VALUES ('TST', 'Dif CL', 'ZZ', 'EP', 'E', 0, 10, -1);"
            "COMMIT"));
    }

    TDAOFacade &F() { return *Facade; }
    TRawDb Raw() { return TRawDb(Banco); }

    QString Banco;
    QString Tetrons;
    std::unique_ptr<TDAOFacade> Facade;

private:
    QTemporaryDir FDir;
    std::unique_ptr<ServidorDeTeste::TBancoNoServidor> FServidor;
};

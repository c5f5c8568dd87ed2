/*
 * Checks that VerificarBancoDeDados accepts an intact database written by the program and refuses
 * each kind of damage listed in Casos, leaving the file unchanged either way. Each case builds a
 * fresh database, applies its SQL through a raw connection, then runs the check. A refusal must be
 * an EDBError whose message starts with the given prefix and contains the case's Motivo.
 */
#include "BancoDeTeste.h"

#include "persistence/DBError.h"
#include "persistence/VerificacaoBanco.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A database written by the program, then changed behind its back the way
// a damaged or hand-edited backup is: what the check must refuse, and why.
struct RCasoBanco
{
    const char *Nome;
    const char *Sql;     // run with the CHECK rules and foreign keys off
    const char *Motivo;  // part of the refusal; empty: accepted
};

// The first case changes nothing and must pass; each other case breaks one rule: a CHECK
// constraint, a reference to a missing row, or a dropped column.
const RCasoBanco Casos[] = {
    {"intacto", "", ""},
    {"tipo-de-folha-desconhecido", "UPDATE FolhaDeTeste SET TipoFolha = 'MV' WHERE ID = 1;",
     "tem dados que o programa não aceita na tabela FolhaDeTeste: CHECK constraint failed: vrTipoFolhaTeste"},
    {"mao-desconhecida", "UPDATE Candidato SET MaoDominante = 'X' WHERE ID = 2;", "na tabela Candidato"},
    {"status-desconhecido", "UPDATE Avaliacao SET Status = 'Z' WHERE ID = 1;", "na tabela Avaliacao"},
    {"numero-negativo", "UPDATE FolhaDeTeste SET NumeroFolha = -4 WHERE ID = 2;", "vrPositivo"},
    {"folha-sem-avaliacao", "UPDATE FolhaDeTeste SET Avaliacao_ID = 99 WHERE ID = 3;",
     "tem um registro da tabela FolhaDeTeste (linha 3) que se refere a um registro inexistente da tabela Avaliacao"},
    {"teste-sem-folha",
     "INSERT INTO Teste (ID, Folha_ID, Tipo, SubTipo, Mao, X1, Y1, X2, Y2) VALUES (7, 500, 'LG', 'HO', 'D', 0, 0, 1, 1);",
     "tabela Teste (linha 7)"},
    {"coluna-ausente", "ALTER TABLE Interpretacao DROP COLUMN Descricao;", "falta a coluna Descricao da tabela Interpretacao"},
};

class VerificacaoBancoTest : public ::testing::TestWithParam<RCasoBanco>
{
};

TEST_P(VerificacaoBancoTest, AcceptsOnlyRowsTheProgramReadsBack)
{
    DORV_SOMENTE_SQLITE();
    QString arquivo;
    QByteArray antes;
    {
        TBancoDeTeste banco;
        arquivo = banco.Banco;
        // Destroys the program's facade before the raw edits and the check.
        banco.Facade.reset();
        if (*GetParam().Sql != '\0') {
            TRawDb db(arquivo);
            db.Exec(QStringLiteral("PRAGMA ignore_check_constraints = 1; PRAGMA foreign_keys = 0; ") + QString::fromUtf8(GetParam().Sql));
        }
        antes = ReadFileBytes(arquivo);
        const QString motivo = QString::fromUtf8(GetParam().Motivo);
        if (motivo.isEmpty()) {
            EXPECT_NO_THROW(VerificarBancoDeDados(arquivo, QStringLiteral("O banco de dados do arquivo de backup")));
        } else {
            try {
                VerificarBancoDeDados(arquivo, QStringLiteral("O banco de dados do arquivo de backup"));
                // Reached only if nothing was thrown; an exception other than EDBError escapes and
                // fails the test as well.
                ADD_FAILURE() << "accepted";
            } catch (const EDBError &e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("O banco de dados do arquivo de backup ")));
                EXPECT_TRUE(e.Message().contains(motivo)) << e.Message().toStdString();
            }
        }
        // Only read.
        EXPECT_EQ(ReadFileBytes(arquivo), antes);
    }
}

// Each case runs as its own test, named by NomeDeCaso from its Nome.
INSTANTIATE_TEST_SUITE_P(Bancos, VerificacaoBancoTest, ::testing::ValuesIn(Casos), [](const auto &info) { return NomeDeCaso(info.param.Nome); });

} // namespace

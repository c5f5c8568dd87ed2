// dorv-cli medidas, run as a process on an installation whose database holds
// marked sub-tests; the expected values are worked out by hand from the marks.

#include "services/InstalacaoNegocio.h"

#include "persistence/ArvoreDeTeste.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace arvore;

// Result of one dorv-cli run: Codigo stays -1 when the process never started or crashed, so it
// cannot be mistaken for the 0, 1 and 2 the tests expect.
struct RSaida
{
    int Codigo = -1;
    QByteArray Saida;
    QString Erros;
};

// dorv-cli with the command line as given.
RSaida Cli(const QStringList &argumentos)
{
    // Runs the dorv-cli built beside the test binary, and waits up to 30 s to start and 120 s to
    // finish.
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli"), argumentos);
    RSaida r;
    if (!p.waitForStarted(30000))
        return r;
    // Closing stdin gives the child end of input at once, so a command that reads from stdin
    // cannot wait for input that never comes.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    // A crash is mapped to -1, so a crash never passes as a real exit code.
    r.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Saida = p.readAllStandardOutput();
    r.Erros = QString::fromUtf8(p.readAllStandardError());
    return r;
}

RSaida Medidas(const QStringList &argumentos)
{
    // Puts the "medidas" command first; the caller's arguments, usually ending with --ini, follow
    // it.
    return Cli(QStringList{QStringLiteral("medidas")} + argumentos);
}

// One examinee with a Lineogramas sheet (a horizontal lineogram of the right
// hand, a vertical one of the left) and an Escadas e Círculos sheet (circles
// of the right hand, and circles of the left hand with one square only,
// written straight into the database as a broken marking would be).
class MedidasCliTest : public ::testing::Test
{
protected:
    // Builds one examinee with four sub-tests (three valid and one broken), then a second examinee
    // with no sheets; the IDs are kept for the expectations.
    void SetUp() override
    {
        auto c = NovoCandidato();
        TFolhaDeTeste *lg = NovaFolha(*c->GetAvaliacao(), TTipoFolha::Lineogramas, 837509);
        // Right hand, model (10,50)-(110,50), drawn (5,45)-(95,45).
        TTeste *ho = NovoTeste(*lg, TTiposDeTeste::Lineogramas, TMao::Direita, TSubTiposDeTeste::Horizontais);
        // The first element is the model and the second the drawing: midpoints (60,50) and
        // (50,45), drawn length 95 - 5 = 90.
        ho->GetElementos().Add(std::make_unique<TReta>(10, 50, 110, 50));
        ho->GetElementos().Add(std::make_unique<TReta>(5, 45, 95, 45));
        // Left hand, model (60,20)-(60,120), drawn (61,30)-(62,31).
        TTeste *ve = NovoTeste(*lg, TTiposDeTeste::Lineogramas, TMao::Esquerda, TSubTiposDeTeste::Verticais);
        // The drawn line is only (1,1) long, giving CL = sqrt(2), and its midpoint (61.5,30.5)
        // lies far above the model's (60,70).
        ve->GetElementos().Add(std::make_unique<TReta>(60, 20, 60, 120));
        ve->GetElementos().Add(std::make_unique<TReta>(61, 30, 62, 31));
        TFolhaDeTeste *ec = NovaFolha(*c->GetAvaliacao(), TTipoFolha::EscadasECirculos, 122864);
        MarcarCirculos(*ec, TMao::Direita, TSubTiposDeTeste::Nenhum);
        // The IDs are read only after the save, so they are the ones the database holds.
        TQVT2Business::SaveCandidato(*c);
        FCandidato = c->GetID();
        FAvaliacao = c->GetAvaliacao()->GetID();
        FFolhaLG = lg->GetID();
        FFolhaEC = ec->GetID();
        FTestes = {ho->GetID(), ve->GetID(), ec->GetTestes().GetItems(0)->GetID()};

        // The broken sub-test is written with raw SQL, so a circles test can have a single
        // element.
        TRawDb raw(I.Banco);
        raw.Exec(QStringLiteral("INSERT INTO Teste (Folha_ID, Tipo, SubTipo, Mao, X1, Y1, X2, Y2) VALUES (%1, 'CI', 'NE', 'E', 1, 2, 3, 4)")
                     .arg(FFolhaEC));
        // max(ID) is the row just inserted, since nothing else writes to the database during
        // SetUp.
        FQuebrado = raw.Scalar(QStringLiteral("SELECT max(ID) FROM Teste")).toInt();
        // The single square at (20,20)-(40,40) is the only element, so the circles calculation
        // must fail on it.
        raw.Exec(QStringLiteral("INSERT INTO ElementoGrafico (Teste_ID, Tipo, Estilo, Cor, Espessura, Ordem, X1, Y1, X2, Y2) "
                                "VALUES (%1, 'Q', 'SO', 0, 1, 0, 20, 20, 40, 40)")
                     .arg(FQuebrado));
        // A second examinee without sheets lists nothing.
        auto vazio = NovoCandidato(QStringLiteral("Sem folhas"));
        TQVT2Business::SaveCandidato(*vazio);
        // Releases the test's own database connection before dorv-cli opens the same file.
        FreeDAOFacade();
    }

    // Dumps every row of these tables as text, in a fixed table order, so two dumps compare equal
    // only if medidas changed nothing.
    QStringList Despejo()
    {
        QStringList linhas;
        TRawDb raw(I.Banco);
        for (const char *tabela : {"Versao", "Grupo", "Candidato", "Avaliacao", "FolhaDeTeste", "Teste", "ElementoGrafico", "PoliLinhaPonto",
                                   "Interpretacao"})
            for (const QVariantList &row : raw.Rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabela)))) {
                QStringList campos;
                for (const QVariant &v : row)
                    campos << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                linhas << campos.join(QLatin1Char('|'));
            }
        return linhas;
    }

    // A NaN valor means the JSON must hold null. Any other value is compared exactly, which works
    // because the CLI prints full precision (checked at the end of the first test).
    static void ExpectVariavel(const QJsonValue &v, const char *nome, const char *variavel, double valor)
    {
        const QJsonObject o = v.toObject();
        EXPECT_EQ(o.value(QStringLiteral("nome")).toString(), QLatin1String(nome));
        EXPECT_EQ(o.value(QStringLiteral("variavel")).toString(), QLatin1String(variavel));
        if (std::isnan(valor))
            EXPECT_TRUE(o.value(QStringLiteral("valor")).isNull()) << nome;
        else
            EXPECT_EQ(o.value(QStringLiteral("valor")).toDouble(), valor) << nome;
    }

    TInstalacaoNegocio I;
    int32_t FCandidato = -1;
    int32_t FAvaliacao = -1;
    int32_t FFolhaLG = -1;
    int32_t FFolhaEC = -1;
    // Order: horizontal lineogram, vertical lineogram, then the valid circles test.
    QList<int32_t> FTestes;
    // ID of the one-element circles test inserted with raw SQL.
    int32_t FQuebrado = -1;
};

TEST_F(MedidasCliTest, JsonOfEveryExamineeWithValuesWorkedOutByHandAndNoRowChanged)
{
    // Dumps are taken before and after the run to prove that listing measures writes no row.
    const QStringList antes = Despejo();
    const RSaida r = Medidas({QStringLiteral("--ini"), I.Ini});
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    EXPECT_EQ(Despejo(), antes);

    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(r.Saida, &erro);
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << r.Saida.toStdString();
    ASSERT_TRUE(doc.isArray());
    const QJsonArray a = doc.array();
    // The demonstration examinees and the one without sheets have no sub-tests.
    ASSERT_EQ(a.size(), 4) << r.Saida.toStdString();
    // Used as the marker for an expected JSON null.
    const double nan = std::nan("");

    struct RTeste
    {
        int32_t folha;
        const char *folhaTipo;
        int numero;
        int32_t teste;
        const char *tipo;
        const char *subtipo;
        const char *mao;
    };
    // Expected output order: sub-tests grouped by sheet, in the order the fixture created them,
    // with the raw-SQL test last.
    const RTeste testes[] = {
        {FFolhaLG, "LG", 837509, FTestes[0], "LG", "HO", "D"},
        {FFolhaLG, "LG", 837509, FTestes[1], "LG", "VE", "E"},
        {FFolhaEC, "EC", 122864, FTestes[2], "CI", "NE", "D"},
        {FFolhaEC, "EC", 122864, FQuebrado, "CI", "NE", "E"},
    };
    for (int i = 0; i < 4; ++i) {
        const QJsonObject o = a[i].toObject();
        EXPECT_EQ(o.value(QStringLiteral("candidato")).toInt(), FCandidato);
        EXPECT_EQ(o.value(QStringLiteral("avaliacao")).toInt(), FAvaliacao);
        const QJsonObject folha = o.value(QStringLiteral("folha")).toObject();
        EXPECT_EQ(folha.value(QStringLiteral("id")).toInt(), testes[i].folha);
        EXPECT_EQ(folha.value(QStringLiteral("tipo")).toString(), QLatin1String(testes[i].folhaTipo));
        EXPECT_EQ(folha.value(QStringLiteral("numero")).toInt(), testes[i].numero);
        const QJsonObject teste = o.value(QStringLiteral("teste")).toObject();
        EXPECT_EQ(teste.value(QStringLiteral("id")).toInt(), testes[i].teste);
        EXPECT_EQ(teste.value(QStringLiteral("tipo")).toString(), QLatin1String(testes[i].tipo));
        EXPECT_EQ(teste.value(QStringLiteral("subtipo")).toString(), QLatin1String(testes[i].subtipo));
        EXPECT_EQ(teste.value(QStringLiteral("mao")).toString(), QLatin1String(testes[i].mao));
    }

    // Horizontal, right hand: mB (60,50), mP (50,45), foot f (50,50). DS = 5,
    // mP above the model; DP = |mB f| = 10, negative as mB is right of RetaDY;
    // CL = 90; MCL needs three right-hand lineograms: none.
    QJsonArray v = a[0].toObject().value(QStringLiteral("variaveis")).toArray();
    ASSERT_EQ(v.size(), 4);
    ExpectVariavel(v[0], "DPh", "DPh", -10.0);
    ExpectVariavel(v[1], "DSh", "DSh", 5.0);
    ExpectVariavel(v[2], "CLh", "CL Min", 90.0);
    ExpectVariavel(v[3], "MCL", "MCL", nan);
    EXPECT_TRUE(a[0].toObject().value(QStringLiteral("erro")).isNull());
    // On success the "erro" key must still be present with null, not left out.
    EXPECT_TRUE(a[0].toObject().contains(QStringLiteral("erro")));

    // Vertical, left hand: mB (60,70), mP (61.5,30.5), f (60,30.5). DS = 1.5
    // (never signed); DP = 70 - 30.5 = 39.5, positive since mB lies below
    // RetaDY; CL = sqrt(1 + 1).
    v = a[1].toObject().value(QStringLiteral("variaveis")).toArray();
    ASSERT_EQ(v.size(), 4);
    ExpectVariavel(v[0], "DPv", "DPv", 39.5);
    ExpectVariavel(v[1], "DSv", "DSv", 1.5);
    ExpectVariavel(v[2], "CLv", "CL Min", std::sqrt(2.0));
    ExpectVariavel(v[3], "MCL", "MCL", nan);

    // Circles: model centre (30,30), drawn centre (33,26): DPv = 4 (drawn
    // centre higher), DSv = 3.
    v = a[2].toObject().value(QStringLiteral("variaveis")).toArray();
    ASSERT_EQ(v.size(), 2);
    ExpectVariavel(v[0], "DPv", "DPv", 4.0);
    ExpectVariavel(v[1], "DSv", "DSv", 3.0);

    // A sub-test that fails to calculate still gets an entry, with no variables and the
    // calculation's message in "erro".
    EXPECT_TRUE(a[3].toObject().value(QStringLiteral("variaveis")).toArray().isEmpty());
    EXPECT_EQ(a[3].toObject().value(QStringLiteral("erro")).toString(),
              QStringLiteral("Falha ao calcular os valores do teste: O teste dos Círculos precisa de 2 elementos para ser calculado."));

    // Full precision as text: the shortest form that reads back the same.
    EXPECT_TRUE(r.Saida.contains("\"valor\": 1.4142135623730951}")) << r.Saida.toStdString();
    // An integral value keeps a ".0", so it reads back as a double.
    EXPECT_TRUE(r.Saida.contains("{\"nome\": \"DPh\", \"variavel\": \"DPh\", \"valor\": -10.0}")) << r.Saida.toStdString();
}

TEST_F(MedidasCliTest, CsvOfOneExaminee)
{
    const RSaida r = Medidas({QStringLiteral("--candidato"), QString::number(FCandidato), QStringLiteral("--formato=csv"),
                              QStringLiteral("--ini"), I.Ini});
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList linhas = QString::fromUtf8(r.Saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Header, 4 + 4 + 2 variables, and one row for the failed sub-test.
    ASSERT_EQ(linhas.size(), 12) << r.Saida.toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("candidato;avaliacao;folha_id;folha_tipo;folha_numero;teste_id;teste_tipo;teste_subtipo;teste_mao;"
                                        "nome;variavel;valor;erro"));
    // Every row of the horizontal test starts with this prefix; row 2 (DSh) is left unchecked.
    const QString prefixo = QStringLiteral("%1;%2;%3;LG;837509;%4;LG;HO;D;").arg(FCandidato).arg(FAvaliacao).arg(FFolhaLG).arg(FTestes[0]);
    EXPECT_EQ(linhas[1], prefixo + QStringLiteral("DPh;DPh;-10.0;"));
    EXPECT_EQ(linhas[3], prefixo + QStringLiteral("CLh;CL Min;90.0;"));
    // MCL has no value, so valor is empty, and erro is empty as on every successful row.
    EXPECT_EQ(linhas[4], prefixo + QStringLiteral("MCL;MCL;;"));
    // The failure row leaves nome, variavel and valor empty and fills only erro.
    EXPECT_EQ(linhas[11], QStringLiteral("%1;%2;%3;EC;122864;%4;CI;NE;E;;;;Falha ao calcular os valores do teste: O teste dos Círculos "
                                         "precisa de 2 elementos para ser calculado.")
                              .arg(FCandidato)
                              .arg(FAvaliacao)
                              .arg(FFolhaEC)
                              .arg(FQuebrado));
}

TEST_F(MedidasCliTest, WrongCommandLinesAndAnUnknownExaminee)
{
    // Each of these is a bad command line: an unknown format, a non-numeric or missing examinee,
    // an unknown option, or a stray argument. Each must give exit code 2, the usage text on stderr
    // and nothing on stdout.
    for (const QStringList &args : {QStringList{QStringLiteral("--formato"), QStringLiteral("xml")},
                                    QStringList{QStringLiteral("--candidato"), QStringLiteral("abc")},
                                    QStringList{QStringLiteral("--candidato")}, QStringList{QStringLiteral("--tabela"), QStringLiteral("X")},
                                    QStringList{QStringLiteral("extra")}}) {
        const RSaida r = Medidas(args + QStringList{QStringLiteral("--ini"), I.Ini});
        EXPECT_EQ(r.Codigo, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.Erros.contains(QStringLiteral("Uso: dorv-cli COMANDO"))) << r.Erros.toStdString();
        EXPECT_TRUE(r.Saida.isEmpty());
    }
    // A well-formed request for an ID that does not exist is a run failure (code 1), not a usage
    // error.
    const RSaida r = Medidas({QStringLiteral("--candidato"), QStringLiteral("999"), QStringLiteral("--ini"), I.Ini});
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_EQ(r.Erros.trimmed(), QStringLiteral("Erro: Candidato [999] não encontrado."));
    EXPECT_TRUE(r.Saida.isEmpty());
}

TEST_F(MedidasCliTest, CommonOptionsMayComeBeforeTheCommand)
{
    const QString id = QString::number(FCandidato);
    // Reference output with every option after the command; each variant below must print the same
    // bytes.
    const RSaida depois = Medidas({QStringLiteral("--candidato"), id, QStringLiteral("--ini"), I.Ini});
    ASSERT_EQ(depois.Codigo, 0) << depois.Erros.toStdString();
    ASSERT_FALSE(depois.Saida.isEmpty());
    for (const QStringList &args :
         {QStringList{QStringLiteral("--ini"), I.Ini, QStringLiteral("medidas"), QStringLiteral("--candidato"), id},
          QStringList{QStringLiteral("--ini=") + I.Ini, QStringLiteral("medidas"), QStringLiteral("--candidato"), id},
          QStringList{QStringLiteral("--sim"), QStringLiteral("--ini"), I.Ini, QStringLiteral("medidas"), QStringLiteral("--candidato=") + id}}) {
        const RSaida r = Cli(args);
        EXPECT_EQ(r.Codigo, 0) << args.join(QLatin1Char(' ')).toStdString() << r.Erros.toStdString();
        EXPECT_EQ(r.Saida, depois.Saida) << args.join(QLatin1Char(' ')).toStdString();
    }
    // Only the common options go before the command.
    const RSaida propria = Cli({QStringLiteral("--candidato"), id, QStringLiteral("medidas"), QStringLiteral("--ini"), I.Ini});
    EXPECT_EQ(propria.Codigo, 2);
    EXPECT_TRUE(propria.Erros.startsWith(QStringLiteral("dorv-cli: opção desconhecida: --candidato\n"))) << propria.Erros.toStdString();
    const RSaida semComando = Cli({QStringLiteral("--ini"), I.Ini});
    EXPECT_EQ(semComando.Codigo, 2);
    EXPECT_TRUE(semComando.Erros.startsWith(QStringLiteral("dorv-cli: falta o comando.\n"))) << semComando.Erros.toStdString();
}

TEST_F(MedidasCliTest, UsageDescriptionsStartInOneColumn)
{
    // --ajuda alone is enough and must exit with 0.
    const RSaida r = Cli({QStringLiteral("--ajuda")});
    ASSERT_EQ(r.Codigo, 0);
    const QStringList linhas = QString::fromUtf8(r.Saida).split(QLatin1Char('\n'));
    // The first words of every description the usage shows.
    const char *const inicios[] = {"grava no arquivo", "põe a cópia", "mostra as linhas", "grava a folha", "mostra as variáveis",
                                   "lê a configuração", "responde \"Sim\"", "mostra este texto"};
    QList<qsizetype> colunas;
    for (const char *inicio : inicios) {
        const QString texto = QString::fromUtf8(inicio);
        qsizetype coluna = -1;
        // Keeps the column of the last line holding the text; indexOf > 0 skips lines where it
        // starts at column 0, which would not be a description beside an option.
        for (const QString &linha : linhas)
            if (linha.indexOf(texto) > 0)
                coluna = linha.indexOf(texto);
        EXPECT_GT(coluna, 0) << inicio;
        colunas << coluna;
    }
    // Every description must start at the first one's column.
    for (qsizetype coluna : colunas)
        EXPECT_EQ(coluna, colunas.first()) << QString::fromUtf8(r.Saida).toStdString();
}

TEST_F(MedidasCliTest, AMissingMainDatabaseIsCreatedAsTheDesktopProgramDoes)
{
    // With the database file gone, the run must create it and still succeed.
    QFile::remove(I.Banco);
    const RSaida r = Medidas({QStringLiteral("--ini"), I.Ini});
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    // The created database has no sub-test to list, so the output is an empty array.
    EXPECT_EQ(r.Saida, QByteArray("[]\n"));
    // The created database must hold the version and sheet counts given here.
    EXPECT_EQ(TRawDb(I.Banco).Scalar(QStringLiteral("SELECT max(NumVersao) FROM Versao")).toInt(), 3);
    EXPECT_EQ(TRawDb(I.Banco).Scalar(QStringLiteral("SELECT count(*) FROM FolhaDeTeste")).toInt(), 14);
}

TEST_F(MedidasCliTest, ABrokenDatabaseIsAFailureWithItsMessage)
{
    TRawDb(I.Banco).Exec(QStringLiteral("PRAGMA ignore_check_constraints = 1; UPDATE Teste SET Mao = 'X' WHERE ID = %1").arg(FTestes[2]));
    const RSaida r = Medidas({QStringLiteral("--candidato"), QString::number(FCandidato), QStringLiteral("--ini"), I.Ini});
    // The bad field aborts the whole run with code 1 and prints no partial output, even though the
    // other sub-tests are valid.
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_EQ(r.Erros.trimmed(), QStringLiteral("Erro: Valor inválido para o campo Mão: [X]"));
    EXPECT_TRUE(r.Saida.isEmpty());
}

TEST_F(MedidasCliTest, ADatabaseWithoutATableIsAFailureWithTheEngineMessage)
{
    // With a table dropped, the database engine's own message must reach stderr after "Erro: ".
    TRawDb(I.Banco).Exec(QStringLiteral("DROP TABLE ElementoGrafico"));
    const RSaida r = Medidas({QStringLiteral("--ini"), I.Ini});
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_EQ(r.Erros.trimmed(), QStringLiteral("Erro: no such table: ElementoGrafico"));
    EXPECT_TRUE(r.Saida.isEmpty());
}

} // namespace

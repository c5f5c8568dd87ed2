#pragma once

// Shared set-up of the result tests: a throw-away installation whose tetron
// database is the demonstration one or one the test writes, examinees whose
// sub-tests report chosen measures, and readers of drawn images and PDFs.

#include "TestSupport.h"

#include "core/Configuracao.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"
#include "persistence/DAOFacade.h"
#include "services/QVT2Business.h"

#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>


constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Runs a program; its exit code (-1 when it did not end normally) and output.
inline int Executar(const QString &programa, const QStringList &argumentos, QByteArray *saida = nullptr,
                    QByteArray *erros = nullptr)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted(30000))
        return -1;
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (saida)
        *saida = p.readAllStandardOutput();
    if (erros)
        *erros = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The demonstration tetron database (table DEM), built once per test run by
// the script the README names.
inline QString BancoTetronsDemonstracao()
{
    static QTemporaryDir pasta;
    static const QString arquivo = [] {
        const QString destino = pasta.filePath(QStringLiteral("TetronsDemo.dat"));
        QByteArray erros;
        const int codigo = Executar(QStringLiteral("sh"), {QStringLiteral(DORV_SOURCE_DIR "/scripts/build-tetron-db"), destino},
                                    nullptr, &erros);
        EXPECT_EQ(codigo, 0) << erros.toStdString();
        return destino;
    }();
    return arquivo;
}

// One range of a tetron table, with the stored codes.
struct RFaixaTetron
{
    QString Tabela;
    QString Variavel; // "DPv", "CL Max", "Dif CL"...
    QString Tipo;     // "LG", "ZZ"...
    QString SubTipo;  // "NE", "EF"...
    QString Mao;      // "D" or "E"
    int Inicial;
    int Final;
    int Tetron;
};

// Writes a tetron database with the tables and ranges given.
inline void CriarBancoTetrons(const QString &arquivo, const std::vector<std::pair<QString, QString>> &tabelas,
                              const std::vector<RFaixaTetron> &faixas)
{
    const QString nome = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(arquivo);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE TabTetrons (Tabela VARCHAR(3) NOT NULL PRIMARY KEY, "
                                          "Descricao VARCHAR(100) NOT NULL)")));
        ASSERT_TRUE(q.exec(QStringLiteral(
            "CREATE TABLE Tetrons (Tabela VARCHAR(3) NOT NULL, Variavel VARCHAR(10) NOT NULL, Tipo CHAR(2) NOT NULL, "
            "SubTipo CHAR(2) NOT NULL, Mao CHAR(1) NOT NULL, Fx_Inicial INTEGER NOT NULL, Fx_Final INTEGER NOT NULL, "
            "Tetron INTEGER NOT NULL)")));
        for (const auto &[codigo, descricao] : tabelas) {
            q.prepare(QStringLiteral("INSERT INTO TabTetrons VALUES (?, ?)"));
            q.addBindValue(codigo);
            q.addBindValue(descricao);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        for (const RFaixaTetron &f : faixas) {
            q.prepare(QStringLiteral("INSERT INTO Tetrons VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const QVariant &v : {QVariant(f.Tabela), QVariant(f.Variavel), QVariant(f.Tipo), QVariant(f.SubTipo),
                                      QVariant(f.Mao), QVariant(f.Inicial), QVariant(f.Final), QVariant(f.Tetron)})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

// An installation in a temporary folder whose Dorv.ini names the tetron
// database given; the main database is created on first use.
class TInstalacaoResultados
{
public:
    explicit TInstalacaoResultados(const QString &bancoTetrons)
    {
        const QString raiz = FPasta.path();
        Ini = raiz + QStringLiteral("/Dorv.ini");
        WriteFileBytes(raiz + QStringLiteral("/Avaliacoes/.manter"), "");
        WriteFileBytes(Ini, QStringLiteral("[Geral]\r\nDirAvaliacao=%1/Avaliacoes/\r\nDATFile=%1/Dorv.dat\r\n"
                                           "DATTetronFile=%2\r\n")
                                .arg(raiz, bancoTetrons)
                                .toUtf8());
        FreeDAOFacade();
        FreeConfiguracao();
        TQVT2Business::FreeTabelasTetrons();
        SetIniFileName(Ini);
    }

    ~TInstalacaoResultados()
    {
        TQVT2Business::FreeTabelasTetrons();
        FreeDAOFacade();
        FreeConfiguracao();
        SetIniFileName(QString());
    }

    QString Caminho(const QString &nome) const { return FPasta.filePath(nome); }

    QString Ini;

private:
    QTemporaryDir FPasta;
};

// A sub-test that reports the measures it is given, whatever its elements.
class TTesteMedido : public TTeste
{
public:
    explicit TTesteMedido(TTiposDeTeste tipo)
        : FTipo(tipo)
    {
    }

    TTiposDeTeste GetTipoDeTeste() const override { return FTipo; }
    void ValidarElementos() override {}
    void CalcularMedidas() override {}
    TVariaveisTeste ListaVariaveis() override { return Variaveis; }

    TVariaveisTeste Variaveis;

private:
    TTiposDeTeste FTipo;
};

// One measure of a sub-test: its kind, sub-type, hand, variable and value.
struct RMedida
{
    TTiposDeTeste Tipo;
    TSubTiposDeTeste SubTipo;
    TMao Mao;
    TVariavelTetron Variavel;
    double Valor;
};

// The sheet type that holds a sub-test.
inline TTipoFolha FolhaDoTeste(TTiposDeTeste tipo, TSubTiposDeTeste subTipo)
{
    for (TTipoFolha folha : TODOS_TIPOS_FOLHA)
        if (TesteAdmitido(folha, tipo, subTipo))
            return folha;
    ADD_FAILURE() << "no sheet type admits the sub-test";
    return TTipoFolha::Lineogramas;
}

// Adds the measures to the examinee's assessment: one sub-test per kind,
// sub-type and hand (in the order they first appear), each on the sheet of
// its type; a sheet of the type is created on first need with the number.
inline void AdicionarMedidas(TCandidato &candidato, const std::vector<RMedida> &medidas, int32_t numeroFolha = 1)
{
    TFolhasDeTeste &folhas = candidato.GetAvaliacao()->GetFolhasDeTeste();
    std::map<std::tuple<int, int, int>, TTesteMedido *> testes;
    for (const RMedida &m : medidas) {
        const auto chave = std::make_tuple(static_cast<int>(m.Tipo), static_cast<int>(m.SubTipo), static_cast<int>(m.Mao));
        TTesteMedido *&teste = testes[chave];
        if (!teste) {
            const TTipoFolha tipoFolha = FolhaDoTeste(m.Tipo, m.SubTipo);
            TFolhaDeTeste *folha = nullptr;
            for (int i = 0; i < folhas.GetCount(); ++i)
                if (folhas.GetItems(i)->GetTipoFolha() == tipoFolha && folhas.GetItems(i)->GetNumeroFolha() == numeroFolha)
                    folha = folhas.GetItems(i);
            if (!folha) {
                folha = TFolhaDeTeste::Create(folhas);
                folha->SetNumeroFolha(numeroFolha);
                folha->SetTipoFolha(tipoFolha);
            }
            auto novo = std::make_unique<TTesteMedido>(m.Tipo);
            teste = novo.get();
            folha->GetTestes().Add(std::move(novo));
            teste->SetMao(m.Mao);
            teste->SetSubTipo(m.SubTipo);
        }
        teste->Variaveis.push_back({NomeVariavelTetron(m.Variavel), m.Variavel, m.Valor});
    }
}

// A new examinee with an empty assessment and the dominant hand.
inline std::unique_ptr<TCandidato> NovoCandidato(TMao maoDominante)
{
    auto candidato = std::make_unique<TCandidato>();
    TAvaliacao::Create(*candidato);
    candidato->SetMaoDominante(maoDominante);
    return candidato;
}

// Pixels of a rectangle of the image whose colour satisfies the predicate.
template <typename F>
int ContarPixels(const QImage &imagem, const QRect &area, F &&predicado)
{
    int n = 0;
    const QRect dentro = area.intersected(imagem.rect());
    for (int y = dentro.top(); y <= dentro.bottom(); ++y)
        for (int x = dentro.left(); x <= dentro.right(); ++x)
            n += predicado(QColor(imagem.pixel(x, y))) ? 1 : 0;
    return n;
}

// Reddish and bluish pixels, antialiased text included.
inline bool Avermelhado(const QColor &c)
{
    return c.red() > 150 && c.green() < 120 && c.blue() < 120;
}
inline bool Azulado(const QColor &c)
{
    return c.blue() > 150 && c.red() < 120 && c.green() < 120;
}

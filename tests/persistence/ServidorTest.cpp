/*
 * Checks how the Dorv.ini section BancoDeDados becomes a database configuration, and the rule that
 * a non-local host must use TLS; these two tests run on any engine. The ServidorTest fixture runs
 * only when the PostgreSQL engine is active. It checks the Portuguese messages for refused
 * connections, passwords given through libpq's password file, refusal of a database that holds
 * other tables, and the schema that a first client leaves for a second. Each server test uses a
 * database of its own that is dropped when the test ends.
 */
#include "BancoDeTeste.h"
#include "PersistenceTestSupport.h"
#include "ServidorDeTeste.h"

#include "persistence/ConfiguracaoBanco.h"
#include "persistence/DAOFacade.h"
#include "persistence/DBError.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Every connection failure is wrapped in this text; the %1 gets the specific reason.
const QString kConectar = QStringLiteral("Erro ao conectar no banco de dados. Mensagem [%1].");

TEST(ConfiguracaoBancoTest, SectionReadAndSqliteWhenServidorIsEmpty)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Dorv.ini"));
    WriteFileBytes(ini, "[Geral]\r\nDATFile=x.dat\r\n");
    // With no BancoDeDados section, or an empty Servidor, the configuration stays on SQLite.
    EXPECT_FALSE(TConfiguracaoBanco::Ler(ini).EhServidor());
    WriteFileBytes(ini, "[BancoDeDados]\r\nServidor=\r\nBanco=clinica\r\n");
    EXPECT_FALSE(TConfiguracaoBanco::Ler(ini).EhServidor());

    // The spaces around the host are trimmed.
    WriteFileBytes(ini, "[BancoDeDados]\r\nServidor= db.clinica.lan \r\nPorta=6543\r\nBanco=clinica\r\nUsuario=ana\r\nModoSSL=require\r\n");
    const TConfiguracaoBanco c = TConfiguracaoBanco::Ler(ini);
    EXPECT_TRUE(c.EhServidor());
    EXPECT_EQ(c.Servidor, QStringLiteral("db.clinica.lan"));
    EXPECT_EQ(c.Porta, 6543);
    EXPECT_EQ(c.Banco, QStringLiteral("clinica"));
    EXPECT_EQ(c.Usuario, QStringLiteral("ana"));
    EXPECT_EQ(c.ModoSSLEfetivo(), QStringLiteral("require"));
    EXPECT_EQ(c.Descricao(), QStringLiteral("servidor db.clinica.lan:6543, banco clinica"));

    // Zero, 70000 and non-numeric text are each refused with a message that quotes the raw value.
    for (const char *porta : {"0", "70000", "abc"}) {
        WriteFileBytes(ini, QByteArray("[BancoDeDados]\r\nServidor=h\r\nPorta=") + porta + "\r\n");
        EXPECT_EQ(MensagemDe<EDBError>([&] { TConfiguracaoBanco::Ler(ini); }),
                  QStringLiteral("Porta [%1] inválida na seção BancoDeDados do Dorv.ini.").arg(QLatin1String(porta)));
    }
}

TEST(ConfiguracaoBancoTest, AHostOtherThanLoopbackRequiresTls)
{
    struct RCaso
    {
        const char *Servidor;
        const char *Modo;
        const char *Efetivo; // nullptr: refused
    };
    const RCaso casos[] = {
        {"/var/run/postgresql", "", "prefer"},
        {"localhost", "disable", "disable"},
        {"127.0.0.1", "", "prefer"},
        {"::1", "allow", "allow"},
        {"db.clinica.lan", "", "verify-full"},
        {"db.clinica.lan", "verify-ca", "verify-ca"},
        {"db.clinica.lan", "REQUIRE", "require"},
        {"192.168.0.10", "prefer", nullptr},
        {"db.clinica.lan", "disable", nullptr},
        {"db.clinica.lan", "allow", nullptr},
    };
    for (const RCaso &caso : casos) {
        TConfiguracaoBanco c;
        c.Servidor = QString::fromUtf8(caso.Servidor);
        c.ModoSSL = QString::fromUtf8(caso.Modo);
        SCOPED_TRACE(std::string(caso.Servidor) + " " + caso.Modo);
        if (caso.Efetivo) {
            EXPECT_EQ(c.ModoSSLEfetivo(), QString::fromUtf8(caso.Efetivo));
        } else {
            EXPECT_EQ(MensagemDe<EDBError>([&] { c.ModoSSLEfetivo(); }),
                      QStringLiteral("O servidor [%1] não é local: a conexão exige criptografia (ModoSSL require, verify-ca ou "
                                     "verify-full na seção BancoDeDados do Dorv.ini).")
                          .arg(c.Servidor));
            // Nothing is even tried.
            TDAOConnection conexao;
            // UsarServidor applies the same check and throws before switching, so the connection
            // stays on SQLite.
            EXPECT_THROW(conexao.UsarServidor(c), EDBError);
            EXPECT_FALSE(conexao.EhServidor());
        }
    }
    // An unknown mode is refused even for a local host.
    TConfiguracaoBanco invalido;
    invalido.Servidor = QStringLiteral("localhost");
    invalido.ModoSSL = QStringLiteral("sempre");
    EXPECT_TRUE(MensagemDe<EDBError>([&] { invalido.ModoSSLEfetivo(); }).startsWith(QStringLiteral("ModoSSL [sempre] inválido")));
}

class ServidorTest : public ::testing::Test
{
protected:
    void SetUp() override { DORV_SOMENTE_SERVIDOR(); }

    QString MensagemAoConectar(const TConfiguracaoBanco &config)
    {
        TDAOFacade facade;
        facade.GetConnection().UsarServidor(config);
        // Returns the message of the EDBError that Connect throws.
        return MensagemDe<EDBError>([&] { facade.GetConnection().Connect(); });
    }
};

TEST_F(ServidorTest, RefusedConnectionsNameTheServerInPortuguese)
{
    ServidorDeTeste::TBancoNoServidor banco;
    TConfiguracaoBanco inexistente = banco.Configuracao();
    inexistente.Banco = QStringLiteral("nao_existe");
    EXPECT_EQ(MensagemAoConectar(inexistente),
              kConectar.arg(QStringLiteral("O banco de dados nao_existe não existe no servidor %1. Peça ao administrador do servidor "
                                           "que o crie vazio: o Dorv cria as suas tabelas.")
                                .arg(inexistente.Servidor)));

    QTemporaryDir vazia;
    TConfiguracaoBanco inacessivel = banco.Configuracao();
    // An empty folder as host points libpq at a socket directory with no server in it, so the
    // server cannot be reached.
    inacessivel.Servidor = vazia.path();
    EXPECT_EQ(MensagemAoConectar(inacessivel),
              kConectar.arg(QStringLiteral("Não foi possível alcançar o servidor %1, banco %2. Verifique se o servidor está ligado e se "
                                           "Servidor e Porta da seção BancoDeDados do Dorv.ini estão corretos.")
                                .arg(vazia.path(), banco.Nome)));

    // A role that must give a password: none found, then a wrong one, then
    // the right one, each through libpq's password file.
    const QString senha = QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_TRUE(ServidorDeTeste::Administrar(QStringLiteral("DROP ROLE IF EXISTS comsenha")));
    ASSERT_TRUE(ServidorDeTeste::Administrar(QStringLiteral("CREATE ROLE comsenha LOGIN PASSWORD '%1'").arg(senha)));
    ASSERT_TRUE(ServidorDeTeste::Administrar(QStringLiteral("GRANT ALL ON SCHEMA public TO comsenha"), banco.Nome));
    TConfiguracaoBanco comSenha = banco.Configuracao();
    comSenha.Usuario = QStringLiteral("comsenha");
    QTemporaryDir pasta;
    const QString pgpass = pasta.filePath(QStringLiteral("pgpass"));
    // The caller's PGPASSFILE is saved so it can be restored once the password cases are done.
    const QByteArray anterior = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", pgpass.toUtf8());
    const QString recusada = kConectar.arg(
        QStringLiteral("O %1 recusou a senha do usuário comsenha. A senha não fica no Dorv.ini: informe-a no arquivo .pgpass do usuário "
                       "(ou no arquivo indicado por PGPASSFILE, ou num serviço do pg_service.conf).")
            .arg(comSenha.Descricao()));
    // The password file does not exist yet, so no password is sent and the server refuses.
    EXPECT_EQ(MensagemAoConectar(comSenha), recusada);
    const auto gravarSenha = [&](const QString &valor) {
        WriteFileBytes(pgpass, QStringLiteral("*:*:*:comsenha:%1\n").arg(valor).toUtf8());
        // libpq ignores a password file that group or others can read, so it must be owner-only.
        QFile::setPermissions(pgpass, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    gravarSenha(QStringLiteral("errada"));
    EXPECT_EQ(MensagemAoConectar(comSenha), recusada);
    gravarSenha(senha);
    {
        // The facade is scoped, so its connection closes before the database and role are dropped
        // below.
        TDAOFacade facade;
        facade.GetConnection().UsarServidor(comSenha);
        EXPECT_NO_THROW(facade.GetConnection().Connect());
        // With the right password the connection succeeds, and the empty database gets the
        // program's current model version.
        EXPECT_EQ(facade.GetDababaseModelVersion(), TDAOFacade::VersaoBancoDeDados);
    }
    if (anterior.isEmpty())
        qunsetenv("PGPASSFILE");
    else
        qputenv("PGPASSFILE", anterior);
    ServidorDeTeste::Administrar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco.Nome));
    // Roles are server-wide and outlive any one database, so this role is dropped by hand. The
    // database drop is repeated harmlessly by banco's destructor, which uses IF EXISTS.
    ServidorDeTeste::Administrar(QStringLiteral("DROP ROLE IF EXISTS comsenha"));
}

TEST_F(ServidorTest, ADatabaseOfAnotherProgramIsRefusedUntouched)
{
    ServidorDeTeste::TBancoNoServidor banco;
    TRawDb raw(banco.Endereco());
    raw.Exec(QStringLiteral("CREATE TABLE Pacientes (Nome TEXT)"));
    EXPECT_EQ(MensagemAoConectar(banco.Configuracao()),
              kConectar.arg(QStringLiteral("O banco de dados do %1 não é um banco de dados do Dorv.").arg(banco.Configuracao().Descricao())));
    // The refusal leaves the other program's database without a Versao table.
    EXPECT_FALSE(raw.HasTable(QStringLiteral("Versao")));
}

TEST_F(ServidorTest, TheSchemaHasTheFileFormatsVersionsAndSecondClientsFindItReady)
{
    TBancoDeTeste b;
    TRawDb raw = b.Raw();
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT NumVersao FROM Versao ORDER BY NumVersao")),
              (QList<QVariantList>{{1}, {2}, {3}}));
    // The demonstration rows came with their IDs: new rows take the next.
    const int maiorCandidato = raw.Scalar(QStringLiteral("SELECT MAX(ID) FROM Candidato")).toInt();
    TDAOFacade segundo;
    // b.Banco holds "postgresql:name", so the prefix is stripped to reach the same database as a
    // second client.
    segundo.GetConnection().UsarServidor(ServidorDeTeste::Configuracao(b.Banco.mid(int(qstrlen("postgresql:")))));
    segundo.GetConnection().Connect();
    // The second client finds the schema ready and adds no version rows.
    EXPECT_EQ(raw.Scalar(QStringLiteral("SELECT COUNT(*) FROM Versao")).toInt(), 3);
    raw.Exec(QStringLiteral("INSERT INTO Candidato (Nome, TipoDocumento, Documento, DataNascimento, Naturalidade, Sexo, EstadoCivil, "
                            "GrauDeInstrucao, MaoDominante, JaFezOTeste, UtilizaAlgumMedicamento) VALUES ('Novo', 'RG', '1', "
                            "'2000-01-01 00:00:00', 'X', 'M', 'S', 'S', 'D', 'N', 'N')"));
    // The ID sequence was moved past the demonstration IDs, so a raw insert without an ID takes
    // the largest existing one plus 1.
    EXPECT_EQ(raw.Scalar(QStringLiteral("SELECT MAX(ID) FROM Candidato")).toInt(), maiorCandidato + 1);
}

} // namespace

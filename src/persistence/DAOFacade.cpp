/*
 * Owns the main connection (a SQLite file or a PostgreSQL server), a read-only tetron connection,
 * and the row mappers, DAOs and finders built on them, and keeps one process-wide instance. Each
 * Connect of the main connection runs AfterConnect. It refuses foreign databases, creates Versao,
 * then applies each missing schema version in its own transaction. On a server this happens under
 * an advisory lock and adds the server-only tables. Find methods set a finder's parameters and
 * fill the caller's object. DAOFacade builds the instance from the ini file on first use;
 * TrocarDAOFacade and FreeDAOFacade replace or drop it.
 */
#include "DAOFacade.h"

#include <span>

#include "DAOQuery.h"
#include "DBError.h"
#include "DiarioRestauracao.h"

#include "core/Configuracao.h"
#include "geometry/PoliLinha.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Grupo.h"
#include "model/TabelaTetrons.h"
#include "model/Teste.h"
#include "model/Tetron.h"

#include <QDateTime>
#include <QFile>
#include <QStringView>

namespace {

// One schema statement and the message raised when the engine refuses it.
// The statements are part of the file format: keep them exactly as they are.
struct TComando
{
    // Both views point at u"" literals with static storage, so they stay valid for the whole run.
    // They become QString only when executed.
    QStringView SQL;
    QStringView Mensagem;
};

const TComando kPreparacao[] = {
    {u"PRAGMA foreign_keys = 1;",
     u"Erro ao ativar as foreign_keys"},
    {u"CREATE TABLE IF NOT EXISTS Versao ( ID INTEGER PRIMARY KEY ASC AUTOINCREMENT, NumVersao INTEGER NOT NULL UNIQUE, DataVersao DATETIME NULL );",
     u"Erro ao criar a tabela Versao"},
};

// The first schema, run only when Versao has no row. Group 1 'QVT' is inserted because
// Avaliacao.Grupo_ID defaults to 1 and references Grupo. Rule names such as vrSimNao repeat inside
// a table, which SQLite accepts; on a server Traduzir drops the names.
const TComando kVersao1[] = {
    {u"CREATE INDEX IF NOT EXISTS XUK1Versao ON Versao (NumVersao DESC);",
     u"Erro ao criar o indice XUK1Versao"},
    {u"CREATE TABLE IF NOT EXISTS Grupo ( ID INTEGER PRIMARY KEY ASC AUTOINCREMENT, NomeGrupo VARCHAR(100) NOT NULL, GrupoPai INTEGER NULL, CONSTRAINT Grupo_Pai     FOREIGN KEY (GrupoPai)         REFERENCES Grupo (ID) ON UPDATE RESTRICT ON DELETE RESTRICT);",
     u"Erro ao criar a tabela Grupo"},
    {u"CREATE INDEX IF NOT EXISTS XIF1Grupo ON Grupo (GrupoPai);",
     u"Erro ao criar o indice XIF1Grupo"},
    {u"INSERT INTO Grupo (ID, NomeGrupo, GrupoPai) VALUES (1, 'QVT', null);",
     u"Erro ao inserir o grupo pai"},
    {u"CREATE TABLE IF NOT EXISTS Candidato ( ID INTEGER PRIMARY KEY ASC AUTOINCREMENT, Nome VARCHAR(100) NOT NULL, TipoDocumento VARCHAR(50) NOT NULL, Documento VARCHAR(20) NOT NULL, DataNascimento DATETIME NOT NULL, Naturalidade VARCHAR(50) NOT NULL, Sexo CHAR(1) NOT NULL CONSTRAINT vrSexo CHECK( Sexo IN ('?', 'M', 'F')), EstadoCivil VARCHAR(50) NOT NULL, GrauDeInstrucao VARCHAR(50) NOT NULL, Profissao VARCHAR(50) NULL, MaoDominante CHAR(1) NOT NULL CONSTRAINT vrMD CHECK( MaoDominante IN ('D', 'E')), JaFezOTeste CHAR(1) NOT NULL CONSTRAINT vrSimNao CHECK( JaFezOTeste IN ('Y', 'N')), ParaQueFez varchar(100) NULL, UtilizaAlgumMedicamento CHAR(1) NOT NULL CONSTRAINT vrSimNao CHECK( UtilizaAlgumMedicamento IN ('Y', 'N')), MedicamentosUtilizados TEXT NULL);",
     u"Erro ao criar a tabela Candidato"},
    {u"CREATE TABLE IF NOT EXISTS Avaliacao ( ID INTEGER PRIMARY KEY ASC AUTOINCREMENT, Candidato_ID INTEGER NOT NULL, Status CHAR(1) NOT NULL CONSTRAINT vrStatusAvaliacao CHECK( Status IN ('I', 'C')), DataAplicacaoDoTeste DATETIME NOT NULL, DataInclusao DATETIME NOT NULL, HorarioAplicacao VARCHAR(5) NOT NULL, DuracaoAplicacao VARCHAR(5) NOT NULL, NomeAvaliador VARCHAR(100) NOT NULL, CompreendeuAsIntrucoesDoTeste CHAR(1) NOT NULL CONSTRAINT vrSimNao CHECK( CompreendeuAsIntrucoesDoTeste IN ('Y', 'N')), Bloqueada CHAR(1) NOT NULL CONSTRAINT vrSimNao CHECK( Bloqueada IN ('Y', 'N')), ComportamentoDuranteTeste VARCHAR NULL, MotivoAvaliacao TEXT NULL, OutroMotivo TEXT NULL, PsicologoResponsavel VARCHAR(100) NOT NULL, CRP VARCHAR(10) NOT NULL, Observacao TEXT NULL, Grupo_ID INTEGER NOT NULL DEFAULT 1, TabelaTetron_ID CHAR(3) NOT NULL, QtdDiasAplicacao SMALLINT NOT NULL, TipoAplicacao CHAR(1) NOT NULL CONSTRAINT vrTipoAplicacao CHECK( TipoAplicacao IN ('I', 'C')), CONSTRAINT CandidatoAvaliacao     FOREIGN KEY (Candidato_ID)         REFERENCES Candidato (ID) ON UPDATE RESTRICT ON DELETE RESTRICT, CONSTRAINT GrupoAvaliacao     FOREIGN KEY (Grupo_ID)         REFERENCES Grupo (ID) ON UPDATE RESTRICT ON DELETE RESTRICT);",
     u"Erro ao criar a tabela Avaliacao"},
    {u"CREATE INDEX IF NOT EXISTS XIF1Avaliacao ON Avaliacao (Candidato_ID);",
     u"Erro ao criar o indice XIF1Avaliacao"},
    {u"CREATE INDEX IF NOT EXISTS XIF3Avaliacao ON Avaliacao (Grupo_ID);",
     u"Erro ao criar o indice XIF3Avaliacao"},
    {u"CREATE TABLE IF NOT EXISTS FolhaDeTeste ( ID INTEGER PRIMARY KEY ASC AUTOINCREMENT, Avaliacao_ID INTEGER NOT NULL, TipoFolha CHAR(2) NOT NULL CONSTRAINT vrTipoFolhaTeste CHECK (TipoFolha IN ('LG', 'ZZ', 'EC', 'CA', 'UV', 'US')), NomeArquivo VARCHAR(255) NOT NULL, NumeroFolha INTEGER NOT NULL CONSTRAINT vrPositivo CHECK (NumeroFolha >= 0), CONSTRAINT AvaliacaoFolhaDeTeste     FOREIGN KEY (Avaliacao_ID)         REFERENCES Avaliacao (ID) ON UPDATE RESTRICT ON DELETE RESTRICT);",
     u"Erro ao criar a tabela FolhaDeTeste"},
    {u"CREATE INDEX IF NOT EXISTS XIF1FolhaDeTeste ON FolhaDeTeste (Avaliacao_ID);",
     u"Erro ao criar o indice XIF1FolhaDeTeste"},
    {u"CREATE INDEX IF NOT EXISTS XIF2FolhaDeTeste ON FolhaDeTeste (NumeroFolha, Avaliacao_ID);",
     u"Erro ao criar o indice XIF2FolhaDeTeste"},
    {u"CREATE TABLE IF NOT EXISTS Interpretacao ( ID INTEGER PRIMARY KEY ASC AUTOINCREMENT, Avaliacao_ID INTEGER NOT NULL, TipoDeInterpretacao CHAR(2) NOT NULL CONSTRAINT vrTipoInterpretacao CHECK (TipoDeInterpretacao IN ('TV', 'AG', 'RV', 'EM', 'DT', 'PT')), Descricao TEXT NOT NULL, CONSTRAINT AvaliacaoInterpretacao     FOREIGN KEY (Avaliacao_ID)         REFERENCES Avaliacao (ID) ON UPDATE RESTRICT ON DELETE RESTRICT);",
     u"Erro ao criar a tabela Interpretacao"},
    {u"CREATE INDEX IF NOT EXISTS XIF1Interpretacao ON Interpretacao (Avaliacao_ID);",
     u"Erro ao criar o indice XIF1Interpretacao"},
};

// Drops PoliLinhaPonto, then ElementoGrafico, then Teste: each references the next, so children go
// first and no foreign key blocks a drop. The three tables are then recreated. Two demonstration
// candidates follow, with their evaluations and sheets, inserted with explicit IDs. This is why
// the server's sequences are adjusted after each version.
const TComando kVersao2[] = {
    {u"DROP TABLE IF EXISTS PoliLinhaPonto;",
     u"Erro ao apagar a tabela PoliLinhaPonto"},
    {u"DROP TABLE IF EXISTS ElementoGrafico;",
     u"Erro ao apagar a tabela ElementoGrafico"},
    {u"DROP TABLE IF EXISTS Teste;",
     u"Erro ao apagar a tabela Teste"},
    {u"CREATE TABLE IF NOT EXISTS Teste ( ID INTEGER PRIMARY KEY ASC AUTOINCREMENT, Folha_ID INTEGER NOT NULL, Tipo CHAR(2) NOT NULL CONSTRAINT vrTipoTeste CHECK (Tipo IN ('LG', 'ZZ', 'ES', 'CI', 'CA', 'UU', 'PP')), SubTipo CHAR(2) NOT NULL CONSTRAINT vrSubTipoTeste CHECK (SubTipo IN ('NE', 'AC', 'DC', 'EF', 'EP', 'HO', 'SA', 'VE')), Mao CHAR(1) NOT NULL CONSTRAINT vrMao CHECK (Mao IN ('D', 'E')), DP FLOAT NULL, DS FLOAT NULL, CLMax FLOAT NULL, CLMin FLOAT NULL, X1 INTEGER NOT NULL, Y1 INTEGER NOT NULL, X2 INTEGER NOT NULL, Y2 INTEGER NOT NULL, CONSTRAINT FolhaDeTesteTeste     FOREIGN KEY (Folha_ID)         REFERENCES FolhaDeTeste (ID) ON UPDATE RESTRICT ON DELETE RESTRICT);",
     u"Erro ao criar a tabela Teste"},
    {u"CREATE INDEX IF NOT EXISTS XIF1Teste ON Teste (Folha_ID);",
     u"Erro ao criar o indice XIF1Teste"},
    {u"CREATE TABLE IF NOT EXISTS ElementoGrafico ( ID INTEGER PRIMARY KEY ASC AUTOINCREMENT, Teste_ID INTEGER NOT NULL, Estilo CHAR(2) NOT NULL, Cor INTEGER NOT NULL, Nome VARCHAR(30) NULL, Espessura INTEGER NOT NULL, Tipo CHAR(1) NOT NULL CONSTRAINT vrTipoElementoGrafico CHECK (Tipo IN ('R', 'P', 'M', 'Q')), Ordem INTEGER NOT NULL CONSTRAINT vrPositivo CHECK (Ordem >= 0), X1 FLOAT NULL, Y1 FLOAT NULL, X2 FLOAT NULL, Y2 FLOAT NULL, CONSTRAINT TesteElementoGrafico     FOREIGN KEY (Teste_ID)         REFERENCES Teste (ID) ON UPDATE RESTRICT ON DELETE RESTRICT);",
     u"Erro ao criar a tabela ElementoGrafico"},
    {u"CREATE INDEX IF NOT EXISTS XIF1ElementoGrafico ON ElementoGrafico (Teste_ID);",
     u"Erro ao criar o indice XIF1ElementoGrafico"},
    {u"CREATE TABLE IF NOT EXISTS PoliLinhaPonto ( ID INTEGER PRIMARY KEY ASC AUTOINCREMENT, Ordem INTEGER NOT NULL CONSTRAINT vrPositivo CHECK (Ordem >= 0), Elemento_ID INTEGER NOT NULL, X FLOAT NOT NULL, Y FLOAT NOT NULL, CONSTRAINT ElementoGraficoPoliLinhaPontos     FOREIGN KEY (Elemento_ID)         REFERENCES ElementoGrafico (ID) ON UPDATE RESTRICT ON DELETE RESTRICT);",
     u"Erro ao criar a tabela PoliLinhaPonto"},
    {u"CREATE INDEX IF NOT EXISTS XIF1PoliLinhaPonto ON PoliLinhaPonto (Elemento_ID);",
     u"Erro ao criar o indice XIF1PoliLinhaPonto"},
    {u"INSERT INTO Candidato (ID,Nome,TipoDocumento,Documento,DataNascimento,Naturalidade,Sexo,EstadoCivil,GrauDeInstrucao,Profissao,MaoDominante,JaFezOTeste,ParaQueFez,UtilizaAlgumMedicamento,MedicamentosUtilizados) VALUES(1,'Exemplo 1','RG','123456789','1985-12-22 00:00:00','São Paulo','F','Solteiro (a)','Ensino Superior Completo','Psicólogo','D','N',NULL,'N',NULL);",
     u"Erro ao inserir candidado Demo 1"},
    {u"INSERT INTO Candidato (ID,Nome,TipoDocumento,Documento,DataNascimento,Naturalidade,Sexo,EstadoCivil,GrauDeInstrucao,Profissao,MaoDominante,JaFezOTeste,ParaQueFez,UtilizaAlgumMedicamento,MedicamentosUtilizados) VALUES(2,'Exemplo 2','RG','987654321','1983-06-08 00:00:00','São Paulo','M','Casado (a)','Ensino Médio Completo','Motorista','E','N',NULL,'N',NULL);",
     u"Erro ao inserir candidado Demo 2"},
    {u"INSERT INTO Avaliacao (ID,Candidato_ID,Status,DataAplicacaoDoTeste,DataInclusao,HorarioAplicacao,DuracaoAplicacao,NomeAvaliador,CompreendeuAsIntrucoesDoTeste,Bloqueada,ComportamentoDuranteTeste,MotivoAvaliacao,OutroMotivo,PsicologoResponsavel,CRP,Observacao,Grupo_ID,TabelaTetron_ID,QtdDiasAplicacao,TipoAplicacao) VALUES(1,1,'I','2016-02-25 00:00:00','2016-02-25 08:28:29','10:40','00:40','Psicólogo','N','N','Adequado','Seleção',NULL,'Psicólogo','100099',NULL,1,'',1,'C');",
     u"Erro ao inserir avaliação Demo 1"},
    {u"INSERT INTO Avaliacao (ID,Candidato_ID,Status,DataAplicacaoDoTeste,DataInclusao,HorarioAplicacao,DuracaoAplicacao,NomeAvaliador,CompreendeuAsIntrucoesDoTeste,Bloqueada,ComportamentoDuranteTeste,MotivoAvaliacao,OutroMotivo,PsicologoResponsavel,CRP,Observacao,Grupo_ID,TabelaTetron_ID,QtdDiasAplicacao,TipoAplicacao) VALUES(2,2,'I','2016-02-25 00:00:00','2016-02-25 08:34:30','09:50','00:45','Psicólogo','N','N','Adequado','Seleção',NULL,'Psicólogo','100099',NULL,1,'',1,'C');",
     u"Erro ao inserir avaliação Demo 2"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(1,1,'LG','1LG[837509].jpg',837509);",
     u"Erro ao inserir folha de teste Demo 1"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(2,1,'ZZ','1ZZ[76635].jpg',76635);",
     u"Erro ao inserir folha de teste Demo 2"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(3,1,'EC','1EC[122864].jpg',122864);",
     u"Erro ao inserir folha de teste Demo 3"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(4,1,'CA','1CA[97742].jpg',97742);",
     u"Erro ao inserir folha de teste Demo 4"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(5,1,'CA','1CA[97421].jpg',97421);",
     u"Erro ao inserir folha de teste Demo 5"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(6,1,'UV','1UV[167063].jpg',167063);",
     u"Erro ao inserir folha de teste Demo 6"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(7,1,'US','1US[852965].jpg',852965);",
     u"Erro ao inserir folha de teste Demo 7"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(8,2,'LG','2LG[837505].jpg',837505);",
     u"Erro ao inserir folha de teste Demo 8"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(9,2,'ZZ','2ZZ[76355].jpg',76355);",
     u"Erro ao inserir folha de teste Demo 9"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(10,2,'EC','2EC[122866].jpg',122866);",
     u"Erro ao inserir folha de teste Demo 10"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(11,2,'CA','2CA[97413].jpg',97413);",
     u"Erro ao inserir folha de teste Demo 11"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(12,2,'CA','2CA[97419].jpg',97419);",
     u"Erro ao inserir folha de teste Demo 12"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(13,2,'CA','2CA[167059].jpg',167059);",
     u"Erro ao inserir folha de teste Demo 13"},
    {u"INSERT INTO FolhaDeTeste (ID,Avaliacao_ID,TipoFolha,NomeArquivo,NumeroFolha) VALUES(14,2,'US','2US[852959].jpg',852959);",
     u"Erro ao inserir folha de teste Demo 14"},
};

// Corrects one demonstration row: sheet 13 of evaluation 2, stored as 'CA', becomes 'UV'. The
// WHERE repeats every old value, so a row already changed matches nothing. That UPDATE of zero
// rows still succeeds.
const TComando kVersao3[] = {
    {u"UPDATE FolhaDeTeste SET TipoFolha ='UV', NomeArquivo = '2UV[167059].jpg'  WHERE ID = 13 AND NomeArquivo = '2CA[167059].jpg' AND TipoFolha ='CA' AND NumeroFolha = 167059  AND Avaliacao_ID = 2;",
     u"Erro ao atualizar a folha 167059"},
};
// Tables of the server mode only; a file never has them.
const TComando kServidor[] = {
    {u"CREATE TABLE IF NOT EXISTS VersaoCandidato ( Candidato_ID INTEGER PRIMARY KEY, Versao BIGINT NOT NULL, CONSTRAINT CandidatoVersao     FOREIGN KEY (Candidato_ID)         REFERENCES Candidato (ID) ON UPDATE RESTRICT ON DELETE CASCADE);",
     u"Erro ao criar a tabela VersaoCandidato"},
    {u"CREATE TABLE IF NOT EXISTS ImagemFolha ( Folha_ID INTEGER PRIMARY KEY, Resumo CHAR(64) NOT NULL, Dados BYTEA NOT NULL, CONSTRAINT FolhaImagem     FOREIGN KEY (Folha_ID)         REFERENCES FolhaDeTeste (ID) ON UPDATE RESTRICT ON DELETE CASCADE);",
     u"Erro ao criar a tabela ImagemFolha"},
};

// Refuses a file that is not a database of this program before anything is
// written into it: one that is not SQLite at all, or a SQLite database with
// tables of its own and no Versao (the tetron database, another program's).
// An empty or new file, and one of ours stopped at any version, pass.
void VerificarBancoDoDorv(TDAOConnection &conexao)
{
    // PostgreSQL folds unquoted names to lower case, so Versao is listed as 'versao'. A schema
    // with 3 tables and none named versao gives Todas 3 and Versao 0, and is refused. An empty
    // schema gives Todas 0 and passes without the Versao field being read.
    if (conexao.EhServidor()) {
        // A database with tables of its own and no Versao belongs to
        // someone else: nothing is written into it.
        TDAOQuery tabelas(conexao);
        tabelas.SetSQL(QStringLiteral("SELECT COUNT(*) AS Todas, SUM(CASE WHEN table_name = 'versao' THEN 1 ELSE 0 END) AS Versao "
                                      "FROM information_schema.tables WHERE table_schema = current_schema();"));
        tabelas.Open();
        const bool recusado = tabelas.FieldAsInteger(QStringLiteral("Todas")) > 0 && tabelas.FieldAsInteger(QStringLiteral("Versao")) == 0;
        tabelas.Close();
        if (recusado)
            throw EDBError(QStringLiteral("O banco de dados do %1 não é um banco de dados do Dorv.").arg(conexao.Descricao()));
        return;
    }
    const QString caminho = conexao.GetDatabase();
    const QString recusado = QStringLiteral("O arquivo [%1] não é um banco de dados do Dorv.").arg(caminho);
    QFile arquivo(caminho);
    // A file that cannot be opened here, or that has no bytes yet, skips the header check and
    // falls through to the table listing.
    if (arquivo.open(QIODevice::ReadOnly)) {
        const QByteArray cabecalho = arquivo.read(16);
        // Every SQLite 3 file starts with this 16-byte text, ending in NUL. Anything else,
        // including a file shorter than 16 bytes, is refused.
        if (!cabecalho.isEmpty() && cabecalho != QByteArrayView("SQLite format 3\0", 16))
            throw EDBError(recusado);
    }
    TDAOQuery tabelas(conexao);
    // Tables such as sqlite_sequence belong to SQLite itself and are skipped. The underscore is
    // escaped because in LIKE it matches any single character.
    tabelas.SetSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\';"));
    tabelas.Open();
    bool algumaTabela = false;
    bool versao = false;
    for (; !tabelas.Eof(); tabelas.Next()) {
        algumaTabela = true;
        if (tabelas.FieldAsString(QStringLiteral("name")).compare(QLatin1String("Versao"), Qt::CaseInsensitive) == 0)
            versao = true;
    }
    tabelas.Close();
    // No tables at all means a new database, which passes. Tables without Versao are refused,
    // whatever else they hold.
    if (algumaTabela && !versao)
        throw EDBError(recusado);
}

// Rows written with their own ID (the schema's demonstration rows, rows
// sent from a file) leave a server's sequences behind: the next insert
// would take an ID already used.
void AjustarSequenciasDoServidor(TDAOConnection &conexao)
{
    // SQLite's AUTOINCREMENT already follows the largest ID inserted, so only a server needs this.
    if (!conexao.EhServidor())
        return;
    TDAOQuery tabelas(conexao);
    // Lists the tables whose id takes its default from a sequence, which is the SERIAL that
    // Traduzir wrote for AUTOINCREMENT. The column name is lower case because of PostgreSQL's
    // folding.
    tabelas.SetSQL(QStringLiteral("SELECT table_name FROM information_schema.columns WHERE table_schema = current_schema() "
                                  "AND column_name = 'id' AND column_default LIKE 'nextval%';"));
    tabelas.Open();
    QStringList nomes;
    for (; !tabelas.Eof(); tabelas.Next())
        nomes << tabelas.FieldAsString(QStringLiteral("table_name"));
    tabelas.Close();
    // With is_called false the next nextval returns exactly the value set. If Candidato's largest
    // id is 2, its next insert gets 3; an empty table restarts at 1.
    for (const QString &tabela : nomes)
        conexao.ExecSQL(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), COALESCE((SELECT MAX(id) FROM %1), 0) + 1, "
                                       "false);")
                            .arg(tabela),
                        QStringLiteral("Erro ao ajustar a sequência da tabela %1").arg(tabela));
}

// Any number the other programs on a server are unlikely to take.
constexpr qint64 kTravaDoEsquema = 0x446f7276;

// A function-local static, created on first call and destroyed at program exit; DAOFacade,
// TrocarDAOFacade, FreeDAOFacade and DAOFacadeCriado all share it.
std::unique_ptr<TDAOFacade> &instancia()
{
    static std::unique_ptr<TDAOFacade> facade;
    return facade;
}

} // namespace

QStringList TDAOFacade::ComandosDasTabelas()
{
    QStringList comandos;
    for (const auto &lista : {std::span<const TComando>(kPreparacao), std::span<const TComando>(kVersao1),
                              std::span<const TComando>(kVersao2), std::span<const TComando>(kVersao3)})
        for (const TComando &comando : lista)
            if (comando.SQL.startsWith(u"CREATE TABLE"))
                comandos << comando.SQL.toString();
    return comandos;
}

// Builds both connections first, then the mappers, then the DAOs and finders. These receive a
// connection and plain pointers to mappers that stay owned by this facade.
TDAOFacade::TDAOFacade()
    : FConnection(std::make_unique<TDAOConnection>())
    , FTetronConnection(std::make_unique<TDAOConnection>())
{
    // Only the main connection gets the hook, so only it is checked and upgraded; the tetron
    // database is used as it opens. The lambda captures this, which holds because the facade owns
    // the connection.
    FConnection->OnAfterConnect = [this](TDAOConnection &connection) { AfterConnect(connection); };
    // The tetron tables are only ever read.
    FTetronConnection->SetReadOnly(true);

    FMapRowToCandidato = std::make_unique<TMapRowToCandidato>();
    FMapRowToAvaliacao = std::make_unique<TMapRowToAvaliacao>();
    FMapRowToFolhaDeTeste = std::make_unique<TMapRowToFolhaDeTeste>();
    FMapRowToInterpretacao = std::make_unique<TMapRowToInterpretacao>();
    FMapRowToTeste = std::make_unique<TMapRowToTeste>();
    FMapRowToElementoGrafico = std::make_unique<TMapRowToElementoGrafico>();
    FMapRowToPoliLinhaPonto = std::make_unique<TMapRowToPoliLinhaPonto>();
    FMapRowToGrupo = std::make_unique<TMapRowToGrupo>();
    FMapRowToTabelaTetrons = std::make_unique<TMapRowToTabelaTetrons>();
    FMapRowToTetron = std::make_unique<TMapRowToTetron>();

    // Every DAO and finder from here to the tetron block works on the main connection.
    TDAOConnection &c = *FConnection;
    FCandidatoDAO = std::make_unique<TCandidatoDAO>(c);
    FCandidatoDAO->SetMapRow(FMapRowToCandidato.get());
    FAvaliacaoDAO = std::make_unique<TAvaliacaoDAO>(c);
    FAvaliacaoDAO->SetMapRow(FMapRowToAvaliacao.get());
    FFolhaDeTesteDAO = std::make_unique<TFolhaDeTesteDAO>(c);
    FFolhaDeTesteDAO->SetMapRow(FMapRowToFolhaDeTeste.get());
    FInterpretacaoDAO = std::make_unique<TInterpretacaoDAO>(c);
    FInterpretacaoDAO->SetMapRow(FMapRowToInterpretacao.get());
    FTesteDAO = std::make_unique<TTesteDAO>(c);
    FTesteDAO->SetMapRow(FMapRowToTeste.get());
    FElementoGraficoDAO = std::make_unique<TElementoGraficoDAO>(c);
    FElementoGraficoDAO->SetMapRow(FMapRowToElementoGrafico.get());
    FPoliLinhaPontoDAO = std::make_unique<TPoliLinhaPontoDAO>(c);
    FPoliLinhaPontoDAO->SetMapRow(FMapRowToPoliLinhaPonto.get());
    FGrupoDAO = std::make_unique<TGrupoDAO>(c);
    FGrupoDAO->SetMapRow(FMapRowToGrupo.get());

    FCandidatosDAO = std::make_unique<TCandidatosDAO>(c);
    FFindCandidatosByGroup = std::make_unique<TFindCandidatosByGroup>(c);
    FFindCandidatosByNome = std::make_unique<TFindCandidatosByNome>(c);
    FFindCandidatosByDataAplicacao = std::make_unique<TFindCandidatosByDataAplicacao>(c);
    FFindCandidatosByNumeroFolha = std::make_unique<TFindCandidatosByNumeroFolha>(c);
    // The four specialised finders are cast up to TCandidatosDAO. One loop then gives all five the
    // same candidate and evaluation mappers.
    for (TCandidatosDAO *finder : {FCandidatosDAO.get(), static_cast<TCandidatosDAO *>(FFindCandidatosByGroup.get()),
                                   static_cast<TCandidatosDAO *>(FFindCandidatosByNome.get()),
                                   static_cast<TCandidatosDAO *>(FFindCandidatosByDataAplicacao.get()),
                                   static_cast<TCandidatosDAO *>(FFindCandidatosByNumeroFolha.get())})
        finder->SetMapRow(FMapRowToCandidato.get(), FMapRowToAvaliacao.get());
    FFindAvaliacoesByCandidatoIDDAO = std::make_unique<TFindAvaliacoesByCandidatoIDDAO>(c);
    FFindAvaliacoesByCandidatoIDDAO->SetMapRowToAvaliacao(FMapRowToAvaliacao.get());
    // No mapper is set here: FindAvaliacoesByNumeroFolha keeps only the number of rows found.
    FFindAvaliacoesByNumeroFolhaDAO = std::make_unique<TFindAvaliacoesByNumeroFolhaDAO>(c);
    FFindFolhasDeTesteByAvaliacaoIDDAO = std::make_unique<TFindFolhasDeTesteByAvaliacaoIDDAO>(c);
    FFindFolhasDeTesteByAvaliacaoIDDAO->SetMapRowToFolhaDeTeste(FMapRowToFolhaDeTeste.get());
    FFindInterpretacoesByAvaliacaoIDDAO = std::make_unique<TFindInterpretacoesByAvaliacaoIDDAO>(c);
    FFindInterpretacoesByAvaliacaoIDDAO->SetMapRowToInterpretacao(FMapRowToInterpretacao.get());
    FFindTestesByFolhaIDDAO = std::make_unique<TFindTestesByFolhaIDDAO>(c);
    FFindTestesByFolhaIDDAO->SetMapRowToTeste(FMapRowToTeste.get());
    FFindElementosGraficosByTesteIDDAO = std::make_unique<TFindElementosGraficosByTesteIDDAO>(c);
    FFindElementosGraficosByTesteIDDAO->SetMapRowToElementoGrafico(FMapRowToElementoGrafico.get());
    FFindPontosByPoliLinhaIDDAO = std::make_unique<TFindPontosByPoliLinhaIDDAO>(c);
    FFindPontosByPoliLinhaIDDAO->SetMapRowToPoliLinhaPonto(FMapRowToPoliLinhaPonto.get());
    FGruposDAO = std::make_unique<TGruposDAO>(c);
    FGruposDAO->SetMapRowToGrupo(FMapRowToGrupo.get());

    // The tetron finders read through the second, read-only connection.
    TDAOConnection &t = *FTetronConnection;
    FTabelasTetronsDAO = std::make_unique<TTabelasTetronsDAO>(t);
    FTabelasTetronsDAO->SetMapRowToTabelaTetrons(FMapRowToTabelaTetrons.get());
    FFindTetronDAO = std::make_unique<TFindTetronDAO>(t);
    FFindTetronDAO->SetMapRowToTetron(FMapRowToTetron.get());
}

TDAOFacade::~TDAOFacade() = default;

// Does nothing on a SQLite connection; on a server it realigns every SERIAL sequence with its
// table's largest id.
void TDAOFacade::AjustarSequencias(TDAOConnection &conexao)
{
    AjustarSequenciasDoServidor(conexao);
}

// Connect calls this on every call, even when the connection was already open, so the check and
// upgrade run again. A failure here makes Connect close the connection and raise EDBError "Erro ao
// conectar no banco de dados...".
void TDAOFacade::AfterConnect(TDAOConnection &)
{
    CreateDatabaseModel();
}

// A version's statements, the sequence fix and the commit form one transaction. On any exception
// the transaction is rolled back (a refused rollback is only logged) and the original exception is
// rethrown. So Versao never records a version whose statements failed.
void TDAOFacade::ExecutarVersao(const std::function<void()> &passos)
{
    TDAOConnection &c = *FConnection;
    c.StartTransaction();
    try {
        passos();
        AjustarSequencias(c);
        c.CommitTransaction();
    } catch (...) {
        c.DesfazerTransacaoAposFalha();
        throw;
    }
}

// Order matters: lock, refuse foreign databases, create Versao, read the version, upgrade step by
// step, check the ceiling, then add the server tables.
void TDAOFacade::CreateDatabaseModel()
{
    TDAOConnection &c = *FConnection;
    auto executar = [&c](const auto &comandos) {
        for (const TComando &comando : comandos)
            c.ExecSQL(comando.SQL.toString(), comando.Mensagem.toString());
    };

    // Two computers starting at once on an empty server database would
    // both create the tables: the second waits for the first.
    struct TTravaDoEsquema
    {
        TDAOConnection &C;
        // pg_advisory_lock waits until another session holding the same key releases it. A second
        // computer therefore sees the tables already created and skips every version.
        explicit TTravaDoEsquema(TDAOConnection &c) : C(c)
        {
            if (C.EhServidor())
                C.ExecSQL(QStringLiteral("SELECT pg_advisory_lock(%1);").arg(kTravaDoEsquema), QStringLiteral("Erro ao reservar o esquema"));
        }
        ~TTravaDoEsquema()
        {
            // When the connection is already closed, the session-level lock is gone with it.
            // Errors are swallowed because this destructor may run while another exception
            // unwinds, and a throw then would end the program.
            if (C.EhServidor() && C.IsConnected()) {
                try {
                    C.ExecSQL(QStringLiteral("SELECT pg_advisory_unlock(%1);").arg(kTravaDoEsquema), QStringLiteral("Erro ao liberar o esquema"));
                } catch (const std::exception &) {
                    // Closing the connection releases it as well.
                }
            }
        }
    } trava(c);

    // Runs before kPreparacao, so a foreign database never receives a Versao table.
    VerificarBancoDoDorv(c);
    executar(kPreparacao);
    // 0 for a new database, since Versao was just created empty.
    int versao = GetDababaseModelVersion();

    // Each step runs only when the stored version is below it. A database at version 1 skips this
    // block and runs 2 and 3. The local versao is raised after each step, so no re-read is needed.
    if (versao < 1) {
        ExecutarVersao([&] {
            executar(kVersao1);
            SetDatabaseModelVersion(1);
        });
        versao = 1;
    }
    if (versao < 2) {
        ExecutarVersao([&] {
            executar(kVersao2);
            SetDatabaseModelVersion(2);
        });
        versao = 2;
    }
    if (versao < 3) {
        ExecutarVersao([&] {
            // Here the Versao row is written before the UPDATE. Both share one transaction, so a
            // failure of either undoes both.
            SetDatabaseModelVersion(3);
            executar(kVersao3);
        });
        versao = 3;
    }
    // A stored version above VersaoBancoDeDados cannot be lowered by the steps above and is
    // refused. Connect then closes the connection.
    if (versao > VersaoBancoDeDados)
        throw EDBError(QStringLiteral("Versão [%1] incompatível com a versão necessária para esta versão [%2].")
                           .arg(versao)
                           .arg(VersaoBancoDeDados));
    // What only a shared server needs, beside the file format's tables.
    if (c.EhServidor())
        executar(kServidor);
}

int TDAOFacade::GetDababaseModelVersion()
{
    TDAOQuery query(*FConnection);
    // The highest NumVersao wins; an empty table gives Eof and so version 0.
    query.SetSQL(QStringLiteral("SELECT NumVersao FROM Versao ORDER BY NumVersao DESC LIMIT 1;"));
    query.Open();
    const int versao = query.Eof() ? 0 : static_cast<int>(query.FieldAsInteger(QStringLiteral("NumVersao")));
    query.Close();
    return versao;
}

void TDAOFacade::SetDatabaseModelVersion(int version)
{
    // Drops the milliseconds so the stored DATETIME has whole seconds: 08:28:29.731 becomes
    // 08:28:29.
    QDateTime agora = QDateTime::currentDateTime();
    const QTime hora = agora.time();
    agora.setTime(QTime(hora.hour(), hora.minute(), hora.second()));

    TDAOQuery query(*FConnection);
    query.SetSQL(QStringLiteral("INSERT INTO Versao (NumVersao, DataVersao) VALUES (:NumVersao, :DataVersao);"));
    query.SetInteger(QStringLiteral("NumVersao"), version);
    query.SetDateTime(QStringLiteral("DataVersao"), agora);
    int linhas = 0;
    // An engine error is raised again with the table named. A statement that runs but reports a
    // row count other than 1 raises as well.
    try {
        linhas = query.ExecSQL();
    } catch (const EAppException &e) {
        throw EDBError(QStringLiteral("Falha ao inserir na tabela Versao. [%1]").arg(e.Message()));
    }
    if (linhas != 1)
        throw EDBError(QStringLiteral("Falha ao inserir na tabela Versao."));
}

// Only the main connection is closed; the tetron connection stays open.
void TDAOFacade::CloseDatabase()
{
    FConnection->Disconnect();
}

// The journal is recovered only when an images folder was given and the connection is a file.
// Otherwise Connect goes ahead directly.
void TDAOFacade::OpenDatabase()
{
    // A restore that failed half-way must not leave the connect to create
    // an empty database where the data is missing.
    if (!FPastaImagens.isEmpty() && !FConnection->EhServidor())
        TDiarioRestauracao::Recuperar(FConnection->GetDatabase(), FPastaImagens);
    FConnection->Connect();
}

namespace {

// One finder object serves every search of its kind. Order and filter are set on each call, so
// nothing from an earlier search carries over.
void ProcurarCandidatos(TCandidatosDAO &finder, TCandidatos &lista, int orderBy, int avaliacaoFilter)
{
    finder.SetOrderBy(orderBy);
    finder.SetAvaliacaoFilter(avaliacaoFilter);
    finder.Find(lista);
}

} // namespace

void TDAOFacade::FindCandidatosAll(TCandidatos &lista, int orderBy, int avaliacaoFilter)
{
    ProcurarCandidatos(*FCandidatosDAO, lista, orderBy, avaliacaoFilter);
}

void TDAOFacade::FindCandidatosByNome(TCandidatos &lista, const QString &nome, int orderBy, int avaliacaoFilter)
{
    FFindCandidatosByNome->SetNome(nome);
    ProcurarCandidatos(*FFindCandidatosByNome, lista, orderBy, avaliacaoFilter);
}

void TDAOFacade::FindCandidatosByGroup(TCandidatos &lista, int32_t grupoID, int orderBy, int avaliacaoFilter)
{
    FFindCandidatosByGroup->SetGroupID(grupoID);
    ProcurarCandidatos(*FFindCandidatosByGroup, lista, orderBy, avaliacaoFilter);
}

void TDAOFacade::FindCandidatosByDataAplicacao(TCandidatos &lista, const QDateTime &dataAplicacao, int orderBy, int avaliacaoFilter)
{
    FFindCandidatosByDataAplicacao->SetDataAplicacao(dataAplicacao);
    ProcurarCandidatos(*FFindCandidatosByDataAplicacao, lista, orderBy, avaliacaoFilter);
}

void TDAOFacade::FindCandidatosByNumeroFolha(TCandidatos &lista, int32_t numeroFolha, int orderBy, int avaliacaoFilter)
{
    FFindCandidatosByNumeroFolha->SetNumeroFolha(numeroFolha);
    ProcurarCandidatos(*FFindCandidatosByNumeroFolha, lista, orderBy, avaliacaoFilter);
}

void TDAOFacade::FindGruposAll(TGrupos &lista)
{
    FGruposDAO->Find(lista);
}

// The finder gets the evaluation both as its parameter and as the object to fill. The result is
// FindOne's.
bool TDAOFacade::FindAvaliacaoByCandidatoID(TAvaliacao &avaliacao)
{
    FFindAvaliacoesByCandidatoIDDAO->SetAvaliacao(&avaliacao);
    return FFindAvaliacoesByCandidatoIDDAO->FindOne(avaliacao);
}

// The rows go into a throwaway list; only their count is returned.
int TDAOFacade::FindAvaliacoesByNumeroFolha(int32_t numeroFolha)
{
    FFindAvaliacoesByNumeroFolhaDAO->SetNumeroFolha(numeroFolha);
    TMyList temporaria;
    FFindAvaliacoesByNumeroFolhaDAO->Find(temporaria);
    return temporaria.GetCount();
}

// Fills the evaluation's own sheet list in place. The methods below fill the interpretations,
// tests, elements and points of the object given, the same way.
void TDAOFacade::FindFolhasByAvaliacaoID(TAvaliacao &avaliacao)
{
    FFindFolhasDeTesteByAvaliacaoIDDAO->SetAvaliacao(&avaliacao);
    FFindFolhasDeTesteByAvaliacaoIDDAO->Find(avaliacao.GetFolhasDeTeste());
}

void TDAOFacade::FindInterpretacoesByAvaliacaoID(TAvaliacao &avaliacao)
{
    FFindInterpretacoesByAvaliacaoIDDAO->SetAvaliacao(&avaliacao);
    FFindInterpretacoesByAvaliacaoIDDAO->Find(avaliacao.GetInterpretacoes());
}

void TDAOFacade::FindTestesByFolhaID(TFolhaDeTeste &folha)
{
    FFindTestesByFolhaIDDAO->SetFolhaDeTeste(&folha);
    FFindTestesByFolhaIDDAO->Find(folha.GetTestes());
}

void TDAOFacade::FindElementosGraficosByTesteID(TTeste &teste)
{
    FFindElementosGraficosByTesteIDDAO->SetTeste(&teste);
    FFindElementosGraficosByTesteIDDAO->Find(teste.GetElementos());
}

void TDAOFacade::FindPontosByPoliLinhaID(TPoliLinha &poliLinha)
{
    FFindPontosByPoliLinhaIDDAO->SetPoliLinha(&poliLinha);
    FFindPontosByPoliLinhaIDDAO->Find(poliLinha.GetPontos());
}

void TDAOFacade::FindTabelasTetronsAll(TTabelasTetrons &lista)
{
    FTabelasTetronsDAO->Find(lista);
}

// Reads through the tetron connection, which never writes.
bool TDAOFacade::FindTetron(TTetron &tetron)
{
    FFindTetronDAO->SetTetron(&tetron);
    return FFindTetronDAO->FindOne(tetron);
}

// The path is set before anything opens. If the main Connect raises, the new facade is destroyed
// and the tetron database is never opened.
std::unique_ptr<TDAOFacade> CriarDAOFacade(const QString &banco, const QString &pastaImagens, const QString &bancoTetrons)
{
    auto nova = std::make_unique<TDAOFacade>();
    nova->GetConnection().SetDatabase(banco);
    // Before anything opens (and maybe creates) the database: an interrupted
    // restore is finished or undone first.
    nova->SetPastaImagens(pastaImagens);
    // This path calls Connect directly rather than OpenDatabase. Recovery must therefore run here,
    // before Connect could create an empty file where a restore left none.
    TDiarioRestauracao::Recuperar(nova->GetConnection().GetDatabase(), pastaImagens);
    nova->GetConnection().Connect();
    nova->GetTetronConnection().SetDatabase(bancoTetrons);
    nova->GetTetronConnection().Connect();
    return nova;
}

std::unique_ptr<TDAOFacade> CriarDAOFacadeServidor(const TConfiguracaoBanco &servidor, const QString &pastaImagens,
                                                   const QString &bancoTetrons)
{
    auto nova = std::make_unique<TDAOFacade>();
    // Raises EDBError for a remote host without TLS before any connection is attempted.
    nova->GetConnection().UsarServidor(servidor);
    // The images folder is only this computer's cache: no restore journal
    // applies to a server's data.
    nova->SetPastaCache(pastaImagens);
    nova->GetConnection().Connect();
    nova->GetTetronConnection().SetDatabase(bancoTetrons);
    nova->GetTetronConnection().Connect();
    return nova;
}

// Built on first use. If creation raises, the slot stays empty and the next call tries again.
TDAOFacade &DAOFacade()
{
    std::unique_ptr<TDAOFacade> &facade = instancia();
    if (facade)
        return *facade;

    const TConfiguracao &config = getConfiguracao();
    // A non-empty Servidor in the ini file selects the server; otherwise the SQLite file of
    // DATFile is used.
    const TConfiguracaoBanco servidor = TConfiguracaoBanco::Ler(GetIniFileName());
    if (servidor.EhServidor())
        facade = CriarDAOFacadeServidor(servidor, config.DirAvaliacao, config.DATTetronFile);
    else
        facade = CriarDAOFacade(config.DATFile, config.DirAvaliacao, config.DATTetronFile);
    return *facade;
}

// Installs the given facade, which may be null, and returns the one it replaces. The caller then
// decides when that one is destroyed.
std::unique_ptr<TDAOFacade> TrocarDAOFacade(std::unique_ptr<TDAOFacade> outra)
{
    std::unique_ptr<TDAOFacade> &facade = instancia();
    std::swap(facade, outra);
    return outra;
}

void FreeDAOFacade()
{
    std::unique_ptr<TDAOFacade> &facade = instancia();
    if (!facade)
        return;
    // The main connection is closed explicitly. The tetron connection closes in its own destructor
    // when reset frees the facade.
    facade->GetConnection().Disconnect();
    facade.reset();
}

bool DAOFacadeCriado()
{
    // Tells whether an instance is installed, without creating one the way DAOFacade would.
    return instancia() != nullptr;
}

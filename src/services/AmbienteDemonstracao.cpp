/*
 * Sets up the demonstration on copies in a temporary folder and takes it down again. The
 * constructor saves the configured paths and copies the tetron database through SQLite's backup
 * interface. It then swaps in a facade on a new database and the copies, and repoints the
 * configuration. Next it reads every examinee through that new facade to copy each sheet's image
 * and truth file. Devolver restores the saved paths and swaps the program's facade back; it runs
 * from the destructor and from the constructor's failure path.
 */
#include "AmbienteDemonstracao.h"

#include "QVT2Business.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/Logger.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "persistence/DAOFacade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

[[noreturn]] void Falhar(const QString &mensagem)
{
    throw EAppAbstractException(mensagem);
}

// Copies a database through SQLite itself: a plain open and close of a file
// this process holds a connection on would drop that connection's locks.
void CopiarBanco(const QString &origem, const QString &destino)
{
    sqlite3 *fonte = nullptr;
    sqlite3 *copia = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(origem).constData(), &fonte, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(QFile::encodeName(destino).constData(), &copia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // The source may be locked by this process's own connection, so the backup waits up to ten
        // seconds for it instead of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(fonte, 10000);
        sqlite3_backup *backup = sqlite3_backup_init(copia, "main", fonte, "main");
        if (backup == nullptr) {
            rc = sqlite3_errcode(copia);
        } else {
            // A page count of -1 copies the whole database in one step, which ends with
            // SQLITE_DONE; finish runs either way and the step's code decides the outcome.
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
    }
    // The text is built from the code alone, so it holds even when an open failed; both handles
    // are closed on every path before the throw.
    const QString motivo = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(copia);
    sqlite3_close(fonte);
    if (rc != SQLITE_OK)
        Falhar(QStringLiteral("Não foi possível copiar o banco de tetrons [%1] para a demonstração. [%2]").arg(origem, motivo));
}

QString NaPasta(const QString &pasta, const QString &nome)
{
    return QDir(pasta).filePath(nome);
}

} // namespace

TAmbienteDemonstracao::TAmbienteDemonstracao()
{
    if (!FPasta.isValid())
        Falhar(QStringLiteral("Não foi possível criar uma pasta temporária para a demonstração. [%1]").arg(FPasta.errorString()));
    // The program's paths are saved before anything changes, so Devolver can put them back
    // whichever later step fails.
    TConfiguracao &config = getConfiguracao();
    FDirAvaliacao = config.DirAvaliacao;
    FDATFile = config.DATFile;
    FDATTetronFile = config.DATTetronFile;

    const QString imagens = PastaImagens();
    const QString banco = NaPasta(FPasta.path(), QStringLiteral("Dorv.dat"));
    const QString tetrons = NaPasta(FPasta.path(), QStringLiteral("Tetrons.dat"));
    try {
        if (!QDir().mkpath(imagens))
            Falhar(QStringLiteral("Não foi possível criar a pasta de imagens da demonstração [%1].").arg(imagens));
        CopiarBanco(FDATTetronFile, tetrons);
        // A new database is created holding the demonstration examinees.
        FFacadeDoPrograma = TrocarDAOFacade(CriarDAOFacade(banco, imagens, tetrons));
        // Set only once the swap has happened, so Devolver swaps back only what was swapped.
        FTrocada = true;
        config.DirAvaliacao = imagens;
        config.DATFile = banco;
        config.DATTetronFile = tetrons;

        TCandidatos candidatos;
        TQVT2Business::GetAllCandidatos(candidatos, 0, 0);
        for (int i = 0; i < candidatos.GetCount(); ++i) {
            const std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(candidatos.GetItems(i)->GetID());
            TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
            for (int j = 0; j < folhas.GetCount(); ++j) {
                const QString imagem = folhas.GetItems(j)->GetNomeArquivo();
                // The truth file is named after the image without its last suffix: "folha.01.png"
                // gives "folha.01.json".
                const QString verdade = QFileInfo(imagem).completeBaseName() + QStringLiteral(".json");
                bool copiadas = true;
                for (const QString &nome : {imagem, verdade}) {
                    const QString origem = NaPasta(FDirAvaliacao, nome);
                    // The && stops at the first file that is missing or fails to copy; QFile::copy
                    // also fails when the destination already exists.
                    copiadas = copiadas && QFileInfo(origem).isFile() && QFile::copy(origem, NaPasta(imagens, nome));
                }
                if (!copiadas)
                    FAusentes << imagem;
            }
        }
    } catch (...) {
        // A constructor that throws never runs the destructor, so everything is given back here
        // before the exception goes on.
        Devolver();
        throw;
    }
    TLogger::GetInstance().Info(QStringLiteral("Demonstração: cópia dos dados de demonstração em %1.").arg(FPasta.path()));
}

TAmbienteDemonstracao::~TAmbienteDemonstracao()
{
    Devolver();
}

QString TAmbienteDemonstracao::PastaImagens() const
{
    return NaPasta(FPasta.path(), QStringLiteral("Avaliacoes"));
}

void TAmbienteDemonstracao::Devolver()
{
    try {
        TConfiguracao &config = getConfiguracao();
        config.DirAvaliacao = FDirAvaliacao;
        config.DATFile = FDATFile;
        config.DATTetronFile = FDATTetronFile;
    } catch (const EAppException &e) {
        // Read again from the file, the configuration holds the program's
        // own paths anyway.
        TLogger::GetInstance().Warn(QStringLiteral("Demonstração: configuração não restaurada: %1").arg(e.Message()));
    }
    if (!FTrocada)
        return;
    // Cleared before the swap, so the program's facade is swapped back at most once.
    FTrocada = false;
    // The swap returns the copy's facade, which is disconnected here and destroyed when it leaves
    // scope.
    std::unique_ptr<TDAOFacade> copia = TrocarDAOFacade(std::move(FFacadeDoPrograma));
    if (copia)
        copia->GetConnection().Disconnect();
}

/*
 * Swaps a restored database file and images folder into their configured places, and finishes or
 * undoes such a swap after the process died midway. Para derives the names: restored copies wait
 * under .novo, the previous data moves to .tmp, and the journal is written whole by Gravar and
 * read back by Ler. ConcluirTroca renames in two rounds, hands the previous data to a callback and
 * deletes the journal last. DesfazerTroca puts the previous data back. Recuperar, registered
 * through RecuperarAoLerConfiguracao, takes the installation lock and chooses between these by
 * what it finds on disk.
 */
#include "DiarioRestauracao.h"

#include "DBError.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/Lixeira.h"
#include "core/Logger.h"
#include "core/TravaInstalacao.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUrl>

#include <algorithm>
#include <vector>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Ler accepts a journal only when its first line is exactly this text.
constexpr char kCabecalho[] = "Dorv: troca de dados de uma restauração, versão 1";

QString limpo(const QString &caminho)
{
    // The path is made absolute and cleaned, with trailing slashes chopped except for a lone '/',
    // so the suffixes Para adds land on the name itself.
    QString c = QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
    while (c.size() > 1 && c.endsWith(QLatin1Char('/')))
        c.chop(1);
    return c;
}

// One of the two things a restore swaps.
struct RItem
{
    // Alvo is the configured name, Novo the restored copy and Anterior where the previous data
    // waits. Existia tells whether there was data before, and Pasta whether the item is a folder.
    QString Alvo;
    QString Novo;
    QString Anterior;
    bool Existia;
    bool Pasta;
};

std::vector<RItem> itens(const RArquivosRestauracao &a)
{
    // Database first, then images: ConcluirTroca works in this order, and DesfazerTroca reverses
    // it.
    return {{a.Banco, a.BancoNovo, a.BancoAnterior, a.BancoExistia, false},
            {a.Imagens, a.ImagensNovo, a.ImagensAnterior, a.ImagensExistiam, true}};
}

void renomear(const QString &origem, const QString &destino, bool pasta, bool desfazendo)
{
    TLogger &log = TLogger::GetInstance();
    if (pasta)
        log.Info(QStringLiteral("Renomeando a pasta [%1] para [%2].").arg(origem, destino));
    else if (desfazendo)
        log.Info(QStringLiteral("Renomeando o arquivo [%1] para [%2].").arg(origem, destino));
    else
        log.Info(QStringLiteral("Renomeando arquivo [%1] para [%2].").arg(origem, destino));
    const QString mensagem = pasta ? QStringLiteral("Não foi possível renomear a pasta [%1] para [%2].")
                                   : QStringLiteral("Não foi possível renomear o arquivo [%1] para [%2].");
    // Nothing is ever renamed over something else: what is there may be the
    // only copy of some data.
    if (CaminhoExiste(destino))
        throw EAppAbstractException(mensagem.arg(origem, destino) + QStringLiteral(" [%1] já existe.").arg(destino));
    // Folders go through QDir and files through QFile; a false result throws with the message
    // built above.
    const bool ok = pasta ? QDir().rename(origem, destino) : QFile::rename(origem, destino);
    if (!ok)
        throw EAppAbstractException(mensagem.arg(origem, destino));
}

// Something under a configured name that is neither the previous nor the
// restored data (created there while the swap waited): kept aside, never
// removed.
void afastar(const RItem &item)
{
    // The suffix carries the time down to milliseconds; renomear still refuses the name if it
    // already exists.
    const QString sobra = item.Alvo + QStringLiteral(".sobra-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    TLogger::GetInstance().Warn(QStringLiteral("[%1] não faz parte da restauração e foi guardado em [%2].").arg(item.Alvo, sobra));
    renomear(item.Alvo, sobra, item.Pasta, false);
}

void removerDefinitivamente(const QString &caminho, bool pasta)
{
    TLogger &log = TLogger::GetInstance();
    // A missing path is no error, so a removal can be repeated after an interruption.
    if (!CaminhoExiste(caminho))
        return;
    if (pasta) {
        log.Info(QStringLiteral("Excluindo pasta: [%1].").arg(caminho));
        QDir(caminho).removeRecursively();
    } else {
        log.Info(QStringLiteral("Excluindo o arquivo: [%1].").arg(caminho));
        QFile::remove(caminho);
    }
}

void removerDiario(const QString &diario)
{
    // A journal that is already gone is fine, but one that cannot be deleted throws. The folder is
    // then synced so the removal reaches the disk.
    if (QFile::exists(diario) && !QFile::remove(diario))
        throw EAppAbstractException(QStringLiteral("Não foi possível excluir o arquivo [%1].").arg(diario));
    SincronizarPasta(QFileInfo(diario).absolutePath());
}

void sincronizarPastasDe(const RArquivosRestauracao &a)
{
    // The parent folders hold the renamed entries, so syncing them makes the renames durable.
    SincronizarPasta(QFileInfo(a.Banco).absolutePath());
    SincronizarPasta(QFileInfo(a.Imagens).absolutePath());
}

} // namespace

RArquivosRestauracao RArquivosRestauracao::Para(const QString &banco, const QString &imagens)
{
    RArquivosRestauracao a;
    // For a database x.db this gives x.db.novo, x.db.tmp and the journal x.db.restauracao; the
    // images folder gets the same two suffixes.
    a.Banco = limpo(banco);
    a.BancoNovo = a.Banco + QStringLiteral(".novo");
    a.BancoAnterior = a.Banco + QStringLiteral(".tmp");
    a.Imagens = limpo(imagens);
    a.ImagensNovo = a.Imagens + QStringLiteral(".novo");
    a.ImagensAnterior = a.Imagens + QStringLiteral(".tmp");
    a.Diario = a.Banco + QStringLiteral(".restauracao");
    return a;
}

void TDiarioRestauracao::Gravar(const RArquivosRestauracao &a)
{
    // The map orders the lines by key, but Ler looks keys up, so their order does not matter.
    // Flags are written as S or N.
    const QMap<QString, QString> valores{
        {QStringLiteral("Banco"), a.Banco},
        {QStringLiteral("BancoNovo"), a.BancoNovo},
        {QStringLiteral("BancoAnterior"), a.BancoAnterior},
        {QStringLiteral("BancoExistia"), a.BancoExistia ? QStringLiteral("S") : QStringLiteral("N")},
        {QStringLiteral("Imagens"), a.Imagens},
        {QStringLiteral("ImagensNovo"), a.ImagensNovo},
        {QStringLiteral("ImagensAnterior"), a.ImagensAnterior},
        {QStringLiteral("ImagensExistiam"), a.ImagensExistiam ? QStringLiteral("S") : QStringLiteral("N")},
    };
    QByteArray texto = QByteArray(kCabecalho) + '\n';
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        texto += it.key().toUtf8() + '=' + QUrl::toPercentEncoding(it.value(), "/:[]() ") + '\n';
    // Ler takes this closing line as proof that the journal was written to its end.
    texto += "Fim\n";

    // Written whole under another name, synced, and only then given its
    // own name: a journal is either complete or absent.
    const QString provisorio = a.Diario + QStringLiteral(".gravando");
    // Any leftover from an earlier attempt is cleared first.
    QFile::remove(provisorio);
    QFile arquivo(provisorio);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(texto) != texto.size() || !arquivo.flush())
        throw EAppAbstractException(QStringLiteral("Não foi possível gravar o arquivo [%1]: %2").arg(a.Diario, arquivo.errorString()));
#if defined(Q_OS_UNIX)
    ::fsync(arquivo.handle());
#endif
    arquivo.close();
    // On a failed rename the partial file is removed, and the final name never appears.
    if (!QFile::rename(provisorio, a.Diario)) {
        QFile::remove(provisorio);
        throw EAppAbstractException(QStringLiteral("Não foi possível gravar o arquivo [%1].").arg(a.Diario));
    }
    SincronizarPasta(QFileInfo(a.Diario).absolutePath());
}

bool TDiarioRestauracao::Ler(const QString &diario, RArquivosRestauracao *a)
{
    QFile arquivo(diario);
    // Every failure returns false and leaves *a untouched.
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> linhas = arquivo.readAll().split('\n');
    // The exact header must come first and a Fim line must appear somewhere; a file cut short has
    // no Fim.
    if (linhas.size() < 2 || linhas.first() != kCabecalho || !linhas.contains("Fim"))
        return false;
    QMap<QString, QString> valores;
    for (const QByteArray &linha : linhas) {
        // Only the first '=' splits a line. Lines without one, such as the header, Fim and the
        // empty tail after the last newline, are skipped.
        const qsizetype igual = linha.indexOf('=');
        if (igual > 0)
            valores.insert(QString::fromUtf8(linha.left(igual)), QString::fromUtf8(QByteArray::fromPercentEncoding(linha.mid(igual + 1))));
    }
    for (const char *chave : {"Banco", "BancoNovo", "BancoAnterior", "Imagens", "ImagensNovo", "ImagensAnterior"})
        if (valores.value(QString::fromLatin1(chave)).isEmpty())
            return false;
    a->Banco = valores.value(QStringLiteral("Banco"));
    a->BancoNovo = valores.value(QStringLiteral("BancoNovo"));
    a->BancoAnterior = valores.value(QStringLiteral("BancoAnterior"));
    // Only an explicit N reads false, so a missing flag counts as existing data.
    a->BancoExistia = valores.value(QStringLiteral("BancoExistia")) != QLatin1String("N");
    a->Imagens = valores.value(QStringLiteral("Imagens"));
    a->ImagensNovo = valores.value(QStringLiteral("ImagensNovo"));
    a->ImagensAnterior = valores.value(QStringLiteral("ImagensAnterior"));
    a->ImagensExistiam = valores.value(QStringLiteral("ImagensExistiam")) != QLatin1String("N");
    // Diario is the path actually read, not one rebuilt from the database name.
    a->Diario = diario;
    return true;
}

std::vector<RDadoAnterior> TDiarioRestauracao::ConcluirTroca(const RArquivosRestauracao &a,
                                                             const std::function<QString(const QString &)> &excluir,
                                                             const std::function<void(int)> &passo)
{
    TLogger &log = TLogger::GetInstance();
    const std::vector<RItem> lista = itens(a);
    // The callback is optional; the points run from 1 to 6, two per round.
    const auto chegou = [&passo](int ponto) {
        if (passo)
            passo(ponto);
    };

    // The current data steps aside (database first, then the images)...
    int ponto = 1;
    for (const RItem &item : lista) {
        // An item moves aside only when its restored copy is waiting and its configured name is
        // taken, so a run repeated after the rename skips it. The previous data goes to Anterior
        // when there was some and that name is free; otherwise whatever sits there is kept under a
        // .sobra name.
        if (CaminhoExiste(item.Novo) && CaminhoExiste(item.Alvo)) {
            if (item.Existia && !CaminhoExiste(item.Anterior))
                renomear(item.Alvo, item.Anterior, item.Pasta, false);
            else
                afastar(item);
        }
        chegou(ponto++);
    }
    // ...and the restored data takes the configured names.
    for (const RItem &item : lista) {
        // When the restored copy is missing but the configured name is filled, that item counts as
        // already renamed. When both are missing, the swap throws.
        if (CaminhoExiste(item.Novo))
            renomear(item.Novo, item.Alvo, item.Pasta, false);
        else if (!CaminhoExiste(item.Alvo))
            throw EAppAbstractException(QStringLiteral("Os dados restaurados [%1] não existem.").arg(item.Novo));
        chegou(ponto++);
    }
    // The new names reach the disk before any previous data is let go.
    sincronizarPastasDe(a);

    // The images first, then the database, as the previous data is let go.
    std::vector<RDadoAnterior> anteriores;
    for (const auto &[caminho, pasta] : {std::pair{a.ImagensAnterior, true}, std::pair{a.BancoAnterior, false}}) {
        log.Info(pasta ? QStringLiteral("Excluindo a pasta [%1].").arg(caminho) : QStringLiteral("Excluindo o arquivo [%1].").arg(caminho));
        if (CaminhoExiste(caminho))
            anteriores.push_back({caminho, excluir(caminho), pasta});
        chegou(ponto++);
    }
    // The database first in what is told.
    std::reverse(anteriores.begin(), anteriores.end());
    // The journal is deleted only after all three rounds, so a crash before that leaves it for
    // Recuperar to run this again. Each step checks the disk first, so the repeat skips what is
    // already done.
    removerDiario(a.Diario);
    return anteriores;
}

void TDiarioRestauracao::DesfazerTroca(const RArquivosRestauracao &a)
{
    std::vector<RItem> lista = itens(a);
    // The images first, then the database, as a failed restore always did.
    std::swap(lista.front(), lista.back());
    for (const RItem &item : lista) {
        // With previous data waiting, whatever holds the configured name goes back to Novo, or
        // aside when Novo is taken. Then the previous data returns.
        if (CaminhoExiste(item.Anterior)) {
            if (CaminhoExiste(item.Alvo)) {
                if (!CaminhoExiste(item.Novo))
                    renomear(item.Alvo, item.Novo, item.Pasta, true);
                else
                    afastar(item);
            }
            renomear(item.Anterior, item.Alvo, item.Pasta, true);
        } else if (!item.Existia && CaminhoExiste(item.Alvo) && !CaminhoExiste(item.Novo)) {
            // There was nothing here before: what is here now is the restored data.
            renomear(item.Alvo, item.Novo, item.Pasta, true);
        } else if (item.Existia && !CaminhoExiste(item.Alvo)) {
            // Previous data that should exist but is neither under Anterior nor under the
            // configured name cannot be put back.
            throw EAppAbstractException(QStringLiteral("Os dados anteriores [%1] não existem.").arg(item.Anterior));
        }
    }
    sincronizarPastasDe(a);
    // The restored copies are deleted for good, not moved to the trash.
    for (const RItem &item : lista)
        removerDefinitivamente(item.Novo, item.Pasta);
    removerDiario(a.Diario);
}

void TDiarioRestauracao::Recuperar(const QString &banco, const QString &imagens)
{
    RArquivosRestauracao a = RArquivosRestauracao::Para(banco, imagens);
    const QString diarioIncompleto = a.Diario + QStringLiteral(".gravando");
    const auto haTrabalho = [&a, &diarioIncompleto] {
        // Work is left when there is a journal (complete or not) or a restored copy, or when the
        // database is missing while its .tmp exists.
        return CaminhoExiste(a.Diario) || CaminhoExiste(diarioIncompleto) || CaminhoExiste(a.BancoNovo) || CaminhoExiste(a.ImagensNovo)
            || (!CaminhoExiste(a.Banco) && CaminhoExiste(a.BancoAnterior));
    };
    if (!haTrabalho())
        return;

    // A restore running in another process owns these files now.
    TTravaInstalacao trava(TTravaInstalacao::ChaveParaBanco(a.Banco));
    // A lock this process already holds counts as taken. Otherwise, failing to acquire the lock
    // throws, with the lock's own error when it gives one.
    if (!TTravaInstalacao::MantidaNesteProcesso(trava.GetChave()) && !trava.Adquirir()) {
        if (!trava.Erro().isEmpty())
            throw EDBError(trava.Erro());
        throw EDBError(QStringLiteral("Uma restauração de cópia de segurança está em andamento nesta instalação. "
                                      "Aguarde o seu término e tente novamente."));
    }
    // Another process may have finished the work while this one waited.
    if (!haTrabalho())
        return;
    // PassoDaRecuperacao can stop the process at any numbered step from here on.
    PassoDaRecuperacao(1);

    TLogger &log = TLogger::GetInstance();
    // A journal never completed: the swap never began.
    QFile::remove(diarioIncompleto);
    if (CaminhoExiste(a.Diario)) {
        RArquivosRestauracao lidos;
        // An unreadable journal leaves the names derived by Para in place.
        if (TDiarioRestauracao::Ler(a.Diario, &lidos))
            a = lidos;
        log.Warn(QStringLiteral("Restauração interrompida encontrada [%1]: concluindo a troca dos dados.").arg(a.Diario));
        try {
            const std::vector<RDadoAnterior> anteriores = ConcluirTroca(
                a,
                [](const QString &caminho) {
                    // The previous data goes to the trash through MoverParaLixeira. When the path
                    // it sets is empty, DescreverAnteriores reports the data as deleted.
                    QString naLixeira;
                    MoverParaLixeira(caminho, &naLixeira);
                    return naLixeira;
                },
                [](int ponto) { PassoDaRecuperacao(1 + ponto); });
            log.Info(QStringLiteral("Restauração interrompida concluída: os dados restaurados estão em [%1] e [%2].")
                         .arg(a.Banco, a.Imagens));
            for (const QString &linha : DescreverAnteriores(anteriores))
                log.Info(linha);
        } catch (const EAppException &e) {
            log.Error(QStringLiteral("Não foi possível concluir a restauração interrompida: %1").arg(e.Message()));
            try {
                DesfazerTroca(a);
            } catch (const EAppException &e2) {
                throw EDBError(QStringLiteral("Não foi possível concluir nem desfazer a restauração interrompida registrada em [%1]: %2")
                                   .arg(a.Diario, e2.Message()));
            }
            log.Warn(QStringLiteral("Restauração interrompida desfeita: os dados anteriores estão em [%1] e [%2].")
                         .arg(a.Banco, a.Imagens));
        }
    } else if (CaminhoExiste(a.BancoNovo) || CaminhoExiste(a.ImagensNovo)) {
        // Without a journal, only the restored copies are removed, images first, and the current
        // data stays.
        log.Warn(QStringLiteral("Restauração interrompida antes da troca dos dados: os dados atuais foram mantidos."));
        removerDefinitivamente(a.ImagensNovo, true);
        PassoDaRecuperacao(2);
        removerDefinitivamente(a.BancoNovo, false);
        PassoDaRecuperacao(3);
    }

    // An earlier version's restore, killed after it renamed the database:
    // the previous data waits under the ".tmp" names.
    if (!CaminhoExiste(a.Banco) && CaminhoExiste(a.BancoAnterior)) {
        log.Warn(QStringLiteral("O banco de dados [%1] não existe e os dados anteriores a uma restauração interrompida estão em [%2]: "
                                "eles voltam ao seu lugar.")
                     .arg(a.Banco, a.BancoAnterior));
        try {
            // The images are put back only when the previous folder exists. The folder under the
            // configured name is deleted first, because renomear refuses an existing target.
            if (CaminhoExiste(a.ImagensAnterior)) {
                // What the interrupted restore extracted so far.
                removerDefinitivamente(a.Imagens, true);
                renomear(a.ImagensAnterior, a.Imagens, true, true);
            }
            renomear(a.BancoAnterior, a.Banco, false, true);
        } catch (const EAppException &e) {
            // Rename failures reach the caller as EDBError.
            throw EDBError(e.Message());
        }
        sincronizarPastasDe(a);
    }

    // Recovery ends with an error naming where the data waits, .tmp before .novo.
    if (!CaminhoExiste(a.Banco) && (CaminhoExiste(a.BancoAnterior) || CaminhoExiste(a.BancoNovo)))
        throw EDBError(QStringLiteral("O banco de dados [%1] não existe, mas há dados à espera em [%2]. Nenhum banco novo foi criado.")
                           .arg(a.Banco, CaminhoExiste(a.BancoAnterior) ? a.BancoAnterior : a.BancoNovo));
}

void TDiarioRestauracao::RecuperarAoLerConfiguracao()
{
    // Recuperar becomes the callback given to SetPreparacaoDosCaminhos, which takes the database
    // and images paths.
    SetPreparacaoDosCaminhos([](const QString &banco, const QString &imagens) { Recuperar(banco, imagens); });
}

QStringList TDiarioRestauracao::DescreverAnteriores(const std::vector<RDadoAnterior> &anteriores)
{
    QStringList linhas;
    for (const RDadoAnterior &dado : anteriores) {
        // An empty NaLixeira means the data was removed without a trash, so the message names the
        // old path; otherwise it names the path in the trash.
        if (dado.NaLixeira.isEmpty())
            linhas << (dado.Pasta ? QStringLiteral("As imagens anteriores [%1] foram excluídas: não há lixeira disponível.")
                                  : QStringLiteral("O banco de dados anterior [%1] foi excluído: não há lixeira disponível."))
                          .arg(dado.Caminho);
        else
            linhas << (dado.Pasta ? QStringLiteral("As imagens anteriores foram movidas para a lixeira: [%1].")
                                  : QStringLiteral("O banco de dados anterior foi movido para a lixeira: [%1]."))
                          .arg(dado.NaLixeira);
    }
    return linhas;
}

namespace {

void pararSe(int parada, int passo)
{
    // Zero, a negative value or another step does nothing. On Unix the process dies by SIGKILL,
    // which no handler can catch; elsewhere it ends through std::abort.
    if (parada <= 0 || parada != passo)
        return;
#if defined(Q_OS_UNIX)
    ::raise(SIGKILL);
#else
    std::abort();
#endif
}

} // namespace

void PassoDaRestauracao(int passo)
{
    // The variable is read once, on the first call; unset or non-numeric, it gives 0, which never
    // stops.
    static const int parada = qEnvironmentVariableIntValue("DORV_PARAR_RESTAURACAO_NO_PASSO");
    pararSe(parada, passo);
}

void PassoDaRecuperacao(int passo)
{
    static const int parada = qEnvironmentVariableIntValue("DORV_PARAR_RECUPERACAO_NO_PASSO");
    pararSe(parada, passo);
}

void SincronizarArquivo(QFileDevice &arquivo)
{
    // Flushing moves Qt's buffer into the file; on Unix, fsync then pushes it to the disk when the
    // file has a handle.
    arquivo.flush();
#if defined(Q_OS_UNIX)
    if (arquivo.handle() >= 0)
        ::fsync(arquivo.handle());
#endif
}

void SincronizarPasta(const QString &pasta)
{
#if defined(Q_OS_UNIX)
    // Syncing a folder opened read-only makes the entries created, renamed or removed in it
    // durable. A folder that cannot be opened is ignored, and other platforms do nothing.
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(pasta);
#endif
}

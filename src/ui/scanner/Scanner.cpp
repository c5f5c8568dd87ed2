/*
 * Lists SANE devices or acquires one page by running a separate helper program, and turns what it
 * sends back into device records or a QImage. Each listing or page starts a fresh QProcess through
 * Iniciar. LerSaida splits the helper's standard output into text lines, which TratarLinha
 * handles, and runs of raw bytes whose length a data line announced, which go to
 * TMontadorImagemScanner. Each frame must go through IniciarQuadro, Adicionar and FecharQuadro in
 * that order, and Imagem only succeeds once every frame is closed. FOperacao allows one operation
 * at a time; Encerrar and EncerrarListagem reset it, release the process and emit the results,
 * while one single-shot timer bounds both the listing and the wait after a cancel.
 */
#include "ui/scanner/Scanner.h"

#include "core/Instalacao.h"
#include "core/Logger.h"
#include "imagem/LeitorImagemFolha.h"
#include "scanner/ProtocoloScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>

#include <sane/sane.h>

#include <cmath>
#include <cstring>

namespace {

// Shared by every TScanner through the static accessors and held only in memory for this process.
QString gUltimoDispositivo;

// Qt ignores a density of 0 and keeps the screen's, which would pass for the
// scanner's: one dot per metre is the nearest to none it keeps, and reads as
// 0 dpi.
constexpr int SemResolucao = 1;

// Converts inches to metres with 0.0254 m per inch.
int DotsPerMeter(double dpi)
{
    // The helper sends 0 for a resolution nobody knows; a value no sheet is
    // scanned at is not taken either.
    if (!LeitorImagemFolha::DpiPlausivel(dpi))
        return SemResolucao;
    // For example, 300 dpi gives 300 / 0.0254 = 11811.02, rounded to 11811.
    return static_cast<int>(std::lround(dpi / 0.0254));
}

// One sample of a line as 0..255; depth 1 gives 0 or 1.
int Amostra(const uchar *linha, int indice, int profundidade)
{
    // The index counts samples, not bytes, so multi-channel lines pass channel positions too.
    switch (profundidade) {
    case 1:
        // Eight samples per byte with the most significant bit first: index 10 reads byte 1,
        // shifted right by 7 - 2 = 5.
        return (linha[indice / 8] >> (7 - indice % 8)) & 1;
    case 16: {
        quint16 v;
        std::memcpy(&v, linha + 2 * indice, 2); // SANE sends the machine's byte order
        // Only the high byte is kept, so 16-bit samples lose their low eight bits: 0xABCD becomes
        // 0xAB, or 171.
        return v >> 8;
    }
    default:
        return linha[indice];
    }
}

} // namespace

// ------------------------------------------------------------------ messages

QString MensagemStatusScanner(int status)
{
    // Maps the statuses a user can act on to advice; any other status keeps its numeric code in
    // the text.
    switch (status) {
    case SANE_STATUS_JAMMED:
        return QStringLiteral("O papel atolou no scanner. Retire a folha presa e digitalize novamente.");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("A tampa do scanner está aberta. Feche a tampa e digitalize novamente.");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("Não há folha no scanner. Coloque a folha de teste e digitalize novamente.");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("O scanner está ocupado (em uso por outro programa ou ainda aquecendo). Aguarde e tente novamente.");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("Acesso negado ao scanner. Verifique se o seu usuário tem permissão para usá-lo "
                              "(no Linux, se pertence ao grupo \"scanner\" ou \"lp\").");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("Falha de comunicação com o scanner. Verifique o cabo ou a rede e se o scanner está ligado.");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("Faltou memória para a digitalização. Feche outros programas e tente novamente.");
    case SANE_STATUS_INVAL:
        return QStringLiteral("O scanner não aceitou a digitalização pedida (o dispositivo não foi encontrado ou recusou os "
                              "parâmetros). Verifique se ele está ligado e escolha-o novamente.");
    case SANE_STATUS_UNSUPPORTED:
        return QStringLiteral("O scanner não suporta a operação pedida.");
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("A digitalização foi cancelada.");
    default:
        return QStringLiteral("O scanner informou um erro (código %1).").arg(status);
    }
}

QString DicaNenhumScanner()
{
    return QStringLiteral("Nenhum scanner foi encontrado. Verifique se ele está ligado e se o seu usuário pertence ao grupo "
                          "\"scanner\" (ou \"lp\"); scanners de rede precisam estar configurados no SANE. Enquanto isso, "
                          "use \"Abrir a Folha\".");
}

// ---------------------------------------------------------------- assembling

bool TMontadorImagemScanner::IniciarQuadro(int formato, int bytesPorLinha, int pixelsPorLinha, int linhas, int profundidade,
                                           double xdpi, double ydpi, QString &erro)
{
    // Only the interleaved RGB frame has three channels; separate red, green and blue frames carry
    // one each.
    const int canais = formato == SANE_FRAME_RGB ? 3 : 1;
    // Relies on the SANE frame constants running in sequence from GRAY to BLUE.
    const bool formatoConhecido = formato >= SANE_FRAME_GRAY && formato <= SANE_FRAME_BLUE;
    const bool profundidadeConhecida = profundidade == 1 || profundidade == 8 || profundidade == 16;
    if (!formatoConhecido || !profundidadeConhecida) {
        erro = QStringLiteral("O scanner enviou a imagem num formato que o programa não lê (formato %1, %2 bits).")
                   .arg(formato)
                   .arg(profundidade);
        return false;
    }
    // Computed in 64 bits because width times channels times 16 bits can pass the int range.
    const qint64 bitsPorLinha = qint64(pixelsPorLinha) * canais * profundidade;
    // A line holds its pixels and a little padding at most.
    if (pixelsPorLinha <= 0 || bytesPorLinha <= 0 || qint64(bytesPorLinha) * 8 < bitsPorLinha
        || qint64(bytesPorLinha) > (bitsPorLinha + 7) / 8 + 64 || linhas == 0 || linhas < -1) {
        erro = QStringLiteral("O scanner informou uma imagem sem tamanho válido.");
        return false;
    }
    // Memory is reserved from what the helper declares: no more than the
    // largest sheet the program opens.
    if (!LeitorImagemFolha::TamanhoAceito(QSize(pixelsPorLinha, linhas > 0 ? linhas : 1))) {
        erro = QStringLiteral("O scanner enviaria uma página de %1 × %2 pixels, maior do que uma folha A3 a 600 dpi (%3 × %4 "
                              "pixels). Digitalize com uma resolução menor.")
                   .arg(pixelsPorLinha)
                   .arg(linhas)
                   .arg(LeitorImagemFolha::LarguraMaxima)
                   .arg(LeitorImagemFolha::AlturaMaxima);
        return false;
    }
    if (!FQuadros.isEmpty()) {
        const RQuadro &primeiro = FQuadros.first();
        // A later frame must be a separate colour channel with the first frame's width and depth;
        // a GRAY or RGB frame carries a whole page and cannot follow another.
        if ((formato == SANE_FRAME_GRAY || formato == SANE_FRAME_RGB) || primeiro.PixelsPorLinha != pixelsPorLinha
            || primeiro.Profundidade != profundidade) {
            erro = QStringLiteral("O scanner enviou partes da imagem que não combinam entre si.");
            return false;
        }
    }
    RQuadro quadro;
    quadro.Formato = formato;
    quadro.BytesPorLinha = bytesPorLinha;
    quadro.PixelsPorLinha = pixelsPorLinha;
    quadro.Linhas = linhas;
    quadro.Profundidade = profundidade;
    // Memory is reserved only for a known height; an unknown one grows as the data comes.
    if (linhas > 0)
        quadro.Dados.reserve(qsizetype(bytesPorLinha) * linhas);
    FQuadros.append(quadro);
    // The resolution of the most recently started frame is the one the page gets.
    FXDpi = xdpi;
    FYDpi = ydpi;
    return true;
}

bool TMontadorImagemScanner::Adicionar(const char *dados, qsizetype tamanho, QString &erro)
{
    // Bytes that arrive before any frame has started are accepted and not stored.
    if (FQuadros.isEmpty())
        return true;
    RQuadro &q = FQuadros.last();
    // Without a declared height the frame may grow to the largest sheet.
    const qint64 linhas = q.Linhas > 0 ? q.Linhas : LeitorImagemFolha::PixelsMaximos / q.PixelsPorLinha;
    // Checked before appending, so a refused block leaves the frame unchanged.
    if (q.Dados.size() + tamanho > qint64(q.BytesPorLinha) * linhas) {
        erro = QStringLiteral("O scanner enviou mais dados do que a página que anunciou. Digitalize a folha novamente.");
        return false;
    }
    q.Dados.append(dados, tamanho);
    return true;
}

bool TMontadorImagemScanner::FecharQuadro(QString &erro)
{
    // Closing without any frame means the helper ended a frame it never announced.
    if (FQuadros.isEmpty()) {
        erro = QStringLiteral("O scanner não enviou a imagem.");
        return false;
    }
    RQuadro &q = FQuadros.last();
    const qsizetype recebidos = q.Dados.size();
    // With 100 lines of 7440 bytes exactly 744000 are required; with an unknown height, 14880
    // bytes make 2 lines and 14881 are refused.
    const bool inteiro = q.Linhas > 0 ? recebidos == qsizetype(q.BytesPorLinha) * q.Linhas
                                      : recebidos > 0 && recebidos % q.BytesPorLinha == 0;
    if (!inteiro) {
        erro = q.Linhas > 0
            ? QStringLiteral("A folha não chegou inteira do scanner (%1 de %2 bytes). Digitalize a folha novamente.")
                  .arg(recebidos)
                  .arg(qsizetype(q.BytesPorLinha) * q.Linhas)
            : QStringLiteral("A folha não chegou inteira do scanner (%1 bytes, que não formam linhas inteiras). "
                             "Digitalize a folha novamente.")
                  .arg(recebidos);
        return false;
    }
    if (q.Linhas < 0)
        q.Linhas = static_cast<int>(recebidos / q.BytesPorLinha);
    q.Fechado = true;
    return true;
}

QImage TMontadorImagemScanner::Imagem(QString &erro) const
{
    // A page sent as separate channels must have exactly three frames; any other page has exactly
    // one.
    bool separados = !FQuadros.isEmpty() && FQuadros.first().Formato >= SANE_FRAME_RED;
    if (FQuadros.isEmpty() || (separados && FQuadros.size() != 3) || (!separados && FQuadros.size() != 1)) {
        erro = QStringLiteral("O scanner não enviou a imagem inteira.");
        return {};
    }
    for (const RQuadro &q : FQuadros) {
        // Every frame must be closed and as tall as the first, because the loop below reads every
        // frame's row y.
        if (!q.Fechado || q.Linhas != FQuadros.first().Linhas) {
            erro = QStringLiteral("O scanner não enviou a imagem inteira.");
            return {};
        }
    }
    const RQuadro &base = FQuadros.first();
    const int largura = base.PixelsPorLinha, altura = base.Linhas;
    const bool cinza = base.Formato == SANE_FRAME_GRAY;
    // Grey frames become an 8-bit grey image; every other page becomes 24-bit RGB.
    QImage imagem(largura, altura, cinza ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // A null image here means the pixel buffer could not be allocated.
    if (imagem.isNull()) {
        erro = QStringLiteral("Faltou memória para montar a imagem digitalizada.");
        return {};
    }
    for (int y = 0; y < altura; ++y) {
        uchar *destino = imagem.scanLine(y);
        if (cinza) {
            // Rows are stepped by BytesPorLinha, so any padding at the end of a line is skipped.
            const auto *linha = reinterpret_cast<const uchar *>(base.Dados.constData()) + qsizetype(y) * base.BytesPorLinha;
            if (base.Profundidade == 8) {
                // At 8 bits the samples already match the image's layout and are copied as they
                // are.
                std::memcpy(destino, linha, largura);
                continue;
            }
            for (int x = 0; x < largura; ++x) {
                const int v = Amostra(linha, x, base.Profundidade);
                // In line art a set bit is black.
                destino[x] = base.Profundidade == 1 ? (v ? 0 : 255) : v;
            }
        } else if (!separados) {
            const auto *linha = reinterpret_cast<const uchar *>(base.Dados.constData()) + qsizetype(y) * base.BytesPorLinha;
            if (base.Profundidade == 8) {
                std::memcpy(destino, linha, qsizetype(largura) * 3);
                continue;
            }
            // Walks the samples of the interleaved R, G, B order, three per pixel.
            for (int i = 0; i < largura * 3; ++i) {
                const int v = Amostra(linha, i, base.Profundidade);
                // In colour frames a set bit becomes full intensity, unlike the grey line art
                // above.
                destino[i] = base.Profundidade == 1 ? (v ? 255 : 0) : v;
            }
        } else {
            for (const RQuadro &q : FQuadros) {
                // The RED, GREEN and BLUE frames give channel offsets 0, 1 and 2 within each RGB
                // triple.
                const int canal = q.Formato - SANE_FRAME_RED;
                const auto *linha = reinterpret_cast<const uchar *>(q.Dados.constData()) + qsizetype(y) * q.BytesPorLinha;
                for (int x = 0; x < largura; ++x) {
                    const int v = Amostra(linha, x, q.Profundidade);
                    destino[3 * x + canal] = q.Profundidade == 1 ? (v ? 255 : 0) : v;
                }
            }
        }
    }
    // The stored density lets later measurements convert pixels to millimetres; an implausible
    // value ends up as 0 dpi.
    imagem.setDotsPerMeterX(DotsPerMeter(FXDpi));
    imagem.setDotsPerMeterY(DotsPerMeter(FYDpi));
    return imagem;
}

int TMontadorImagemScanner::Percentual() const
{
    // Before the first frame starts, nothing has been received.
    if (FQuadros.isEmpty())
        return 0;
    const RQuadro &q = FQuadros.last();
    if (q.Linhas < 0)
        return -1;
    const int total = q.Formato >= SANE_FRAME_RED ? 3 : 1;
    // Only the last frame is measured; the frames before it count as complete.
    const double feito = double(q.Dados.size()) / (double(q.BytesPorLinha) * q.Linhas);
    // For a three-frame page with half of the second frame in, (1 + 0.5) * 100 / 3 = 50; a
    // single-frame page counts its own share directly.
    return std::min(100, static_cast<int>((FQuadros.size() - 1 + feito) * 100 / total));
}

// ------------------------------------------------------------------- scanner

TScanner::TScanner(QObject *parent) : QObject(parent)
{
    // One timer serves both deadlines: the listing one, started in ListarDispositivos, and the
    // cancel one, started in Cancelar.
    FPrazo = new QTimer(this);
    FPrazo->setSingleShot(true);
    connect(FPrazo, &QTimer::timeout, this, [this] {
        if (FOperacao == TOperacao::Listar) {
            TLogger::GetInstance().Warn(QStringLiteral("A procura de scanners não terminou em %1 s e foi interrompida.")
                                            .arg(FPrazoListagem / 1000));
            Matar();
            EncerrarListagem(QStringLiteral("A procura de scanners demorou demais e foi interrompida."));
        } else if (FOperacao == TOperacao::Digitalizar) {
            TLogger::GetInstance().Warn(QStringLiteral("O scanner não atendeu ao cancelamento em %1 ms; o programa auxiliar foi encerrado.")
                                            .arg(FPrazoCancelamento));
            Matar();
            Encerrar(TResultadoAquisicao::Cancelada, QString());
        }
    });
}

TScanner::~TScanner()
{
    // Killing the current helper first keeps its signals from reaching this object while it is
    // destroyed.
    Matar();
    // Helpers that answered but are still ending their session.
    for (QProcess *p : findChildren<QProcess *>())
        Descartar(p);
}

void TScanner::Descartar(QProcess *p)
{
    // Drops every connection so no slot of a destroyed TScanner can be called.
    p->disconnect();
    if (p->state() == QProcess::NotRunning) {
        p->deleteLater();
        return;
    }
    // Killed and reaped when it ends, never waited for on the window's
    // thread: a driver stuck in the kernel may take its time to let go. The
    // application keeps it meanwhile (a QProcess deleted while running waits).
    p->setParent(QCoreApplication::instance());
    // The object deletes itself once the killed process has ended.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    p->kill();
}

QString TScanner::CaminhoAuxiliar()
{
    return Instalacao::CaminhoAuxiliar(QStringLiteral("dorv-scanner"));
}

QString TScanner::UltimoDispositivo()
{
    return gUltimoDispositivo;
}

void TScanner::SetUltimoDispositivo(const QString &nome)
{
    gUltimoDispositivo = nome;
}

bool TScanner::Ocupado() const
{
    return FOperacao != TOperacao::Nenhuma;
}

void TScanner::ListarDispositivos()
{
    // A request made while another operation runs is ignored.
    if (Ocupado())
        return;
    FDispositivos.clear();
    Iniciar(TOperacao::Listar, {QString::fromLatin1(ProtocoloScanner::ComandoListar)});
    // Iniciar may already have ended the operation when the helper failed to start, and the
    // deadline must not run then.
    if (FOperacao == TOperacao::Listar)
        FPrazo->start(FPrazoListagem);
}

void TScanner::Digitalizar(const RParametrosAquisicao &parametros)
{
    if (Ocupado())
        return;
    // A fresh assembler for each page, so frames from an earlier page never mix in.
    FMontador = TMontadorImagemScanner();
    // -2 lies outside the -1..100 that Percentual returns, so the first value is always emitted.
    FUltimoPercentual = -2;
    // The arguments are the command, the device and the resolution, then optionally left, top,
    // right and bottom in millimetres.
    QStringList argumentos{QString::fromLatin1(ProtocoloScanner::ComandoDigitalizar), parametros.Dispositivo,
                           QString::number(parametros.Resolucao)};
    if (parametros.AreaMm) {
        const QRectF &a = *parametros.AreaMm;
        argumentos << QString::number(a.left()) << QString::number(a.top()) << QString::number(a.right())
                   << QString::number(a.bottom());
    }
    // The device is remembered when the acquisition starts, whatever its outcome.
    SetUltimoDispositivo(parametros.Dispositivo);
    Iniciar(TOperacao::Digitalizar, argumentos);
}

void TScanner::Iniciar(TOperacao operacao, const QStringList &argumentos)
{
    // Each run starts with clean state, since the buffer, byte counter and flags belong to a
    // single helper run.
    FOperacao = operacao;
    FBuffer.clear();
    FBytesEsperados = 0;
    FCancelado = false;
    FTerminou = false;
    FErro.clear();
    FProcesso = new QProcess(this);
    // The helper's error output is thrown away; only standard output carries the protocol.
    FProcesso->setStandardErrorFile(QProcess::nullDevice());
    connect(FProcesso, &QProcess::readyReadStandardOutput, this, &TScanner::LerSaida);
    connect(FProcesso, &QProcess::finished, this, &TScanner::ProcessoTerminou);
    // A process that fails to start does not emit finished, so that case is routed to
    // ProcessoTerminou by hand.
    connect(FProcesso, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            ProcessoTerminou();
    });
    FProcesso->start(CaminhoAuxiliar(), argumentos);
}

void TScanner::Cancelar()
{
    // Only an acquisition can be cancelled, and only once.
    if (FOperacao != TOperacao::Digitalizar || FCancelado)
        return;
    FCancelado = true;
    TLogger::GetInstance().Info(QStringLiteral("Digitalização cancelada pelo usuário."));
    // The cancel goes to the helper as a line on its standard input; the timer then limits how
    // long it may take.
    FProcesso->write(QByteArray(ProtocoloScanner::Cancelar) + '\n');
    FPrazo->start(FPrazoCancelamento);
}

void TScanner::Matar()
{
    if (FProcesso == nullptr)
        return;
    QProcess *p = FProcesso;
    // Cleared before disposal so that handlers running afterwards find no process.
    FProcesso = nullptr;
    Descartar(p);
}

void TScanner::Liberar()
{
    if (FProcesso == nullptr)
        return;
    QProcess *p = FProcesso;
    FProcesso = nullptr;
    // Only this object's connections are dropped, leaving the process free to delete itself when
    // finished.
    p->disconnect(this);
    if (p->state() == QProcess::NotRunning) {
        p->deleteLater();
        return;
    }
    // The helper has answered; it ends the session on the device by itself,
    // and is ended when a driver keeps it there.
    connect(p, &QProcess::finished, p, &QObject::deleteLater);
    // Parented to the process, so the timer disappears if the process is deleted first.
    QTimer::singleShot(FPrazoCancelamento, p, [p] { p->kill(); });
    p->closeWriteChannel();
}

void TScanner::LerSaida()
{
    if (FProcesso == nullptr)
        return;
    // The output interleaves newline-ended text lines with raw blocks whose size a preceding data
    // line announced.
    FBuffer.append(FProcesso->readAllStandardOutput());
    qsizetype inicio = 0;
    // Stops as soon as a handled line has ended the operation.
    while (FOperacao != TOperacao::Nenhuma && inicio < FBuffer.size()) {
        // Inside a data block the bytes are taken as raw data, even when they contain newlines.
        if (FBytesEsperados > 0) {
            const qsizetype n = std::min(FBytesEsperados, FBuffer.size() - inicio);
            QString erro;
            // Once an error is recorded, the rest of the block is skipped but still counted, so
            // the text lines after it stay aligned.
            if (FErro.isEmpty() && !FMontador.Adicionar(FBuffer.constData() + inicio, n, erro)) {
                // Stop the helper now rather than take its bytes to the end.
                FErro = erro;
                Matar();
                Encerrar(TResultadoAquisicao::Falha, erro);
                return;
            }
            inicio += n;
            FBytesEsperados -= n;
            continue;
        }
        const qsizetype fim = FBuffer.indexOf('\n', inicio);
        // A line still missing its newline waits in the buffer for the next read.
        if (fim < 0)
            break;
        const QByteArray linha = FBuffer.mid(inicio, fim - inicio);
        inicio = fim + 1;
        TratarLinha(linha);
    }
    // Only consumed bytes are dropped; a partial line or block stays for later.
    FBuffer.remove(0, inicio);
    // Progress is reported only while acquiring, and only when the value changes.
    if (FOperacao == TOperacao::Digitalizar && FErro.isEmpty()) {
        const int p = FMontador.Percentual();
        if (p != FUltimoPercentual) {
            FUltimoPercentual = p;
            emit Progresso(p);
        }
    }
}

void TScanner::TratarLinha(const QByteArray &linha)
{
    const QList<QByteArray> partes = linha.split(' ');
    const QByteArray tipo = partes.value(0);
    if (FOperacao == TOperacao::Listar) {
        // Listing lines are tab-separated; fields past the name may be missing and then come out
        // empty.
        const QList<QByteArray> campos = linha.split('\t');
        if (campos.value(0) == ProtocoloScanner::Dispositivo && campos.size() >= 2)
            FDispositivos.append({QString::fromUtf8(campos.value(1)), QString::fromUtf8(campos.value(2)),
                                  QString::fromUtf8(campos.value(3)), QString::fromUtf8(campos.value(4))});
        else if (tipo == ProtocoloScanner::FimLista)
            EncerrarListagem(QString());
        else if (tipo == ProtocoloScanner::Erro)
            EncerrarListagem(MensagemStatusScanner(partes.value(1).toInt()));
        return;
    }

    if (tipo == ProtocoloScanner::Dados) {
        // The length of the raw block that follows; LerSaida counts it down.
        FBytesEsperados = partes.value(1).toLongLong();
    } else if (tipo == ProtocoloScanner::Opcao) {
        // The resolution and how it was found decide every millimetre
        // measured on the sheet: that one is kept at the usual log level.
        const QByteArray texto = linha.mid(6);
        if (texto.startsWith(QByteArray(ProtocoloScanner::OpcaoResolucao) + ' '))
            TLogger::GetInstance().Info(QStringLiteral("Scanner: %1").arg(QString::fromUtf8(texto)));
        else
            TLogger::GetInstance().Debug(QStringLiteral("Scanner: %1").arg(QString::fromUtf8(texto)));
    } else if (tipo == ProtocoloScanner::Parametros && partes.size() >= 9) {
        QString erro;
        TLogger::GetInstance().Debug(QStringLiteral("Scanner: %1").arg(QString::fromUtf8(linha)));
        // Only the first error is kept; once there is one, later frames are not assembled.
        if (FErro.isEmpty()
            && !FMontador.IniciarQuadro(partes[1].toInt(), partes[3].toInt(), partes[4].toInt(), partes[5].toInt(),
                                        partes[6].toInt(), partes[7].toDouble(), partes[8].toDouble(), erro))
            FErro = erro;
    } else if (tipo == ProtocoloScanner::FimQuadro) {
        QString erro;
        if (FErro.isEmpty() && !FMontador.FecharQuadro(erro))
            FErro = erro;
    } else if (tipo == ProtocoloScanner::Concluido) {
        FTerminou = true;
        // A cancel wins even when the page arrived complete.
        if (FCancelado) {
            Encerrar(TResultadoAquisicao::Cancelada, QString());
            return;
        }
        QString erro = FErro;
        QImage imagem;
        // Imagem is only built when no earlier error was recorded.
        if (erro.isEmpty())
            imagem = FMontador.Imagem(erro);
        if (imagem.isNull())
            Encerrar(TResultadoAquisicao::Falha, erro);
        else {
            // Makes sure a last 100 is reported before success.
            if (FUltimoPercentual != 100)
                emit Progresso(100);
            // The state is reset before success is emitted, so a receiver sees an idle scanner;
            // Encerrar itself emits nothing on success.
            Encerrar(TResultadoAquisicao::Sucesso, QString());
            emit AquisicaoTerminada(TResultadoAquisicao::Sucesso, imagem, QString());
        }
    } else if (tipo == ProtocoloScanner::Cancelado) {
        FTerminou = true;
        Encerrar(TResultadoAquisicao::Cancelada, QString());
    } else if (tipo == ProtocoloScanner::Erro) {
        FTerminou = true;
        const int status = partes.value(1).toInt();
        TLogger::GetInstance().Warn(QStringLiteral("O scanner informou o status %1 na etapa [%2].")
                                        .arg(QString::number(status), QString::fromUtf8(partes.value(2))));
        // A cancelled status counts as a cancel, not a failure, even if the user never asked for
        // one.
        if (FCancelado || status == SANE_STATUS_CANCELLED)
            Encerrar(TResultadoAquisicao::Cancelada, QString());
        else
            Encerrar(TResultadoAquisicao::Falha, MensagemStatusScanner(status));
    }
}

void TScanner::ProcessoTerminou()
{
    if (FOperacao == TOperacao::Nenhuma)
        return;
    // Drains the remaining output first; its last lines may already end the operation.
    LerSaida();
    if (FOperacao == TOperacao::Nenhuma)
        return;
    // FProcesso is null when the helper was killed, and then the exit counts as unexpected.
    const QString falha = FProcesso != nullptr && FProcesso->error() == QProcess::FailedToStart
        ? QStringLiteral("Não foi possível executar o programa auxiliar do scanner [%1].").arg(CaminhoAuxiliar())
        : QStringLiteral("O programa auxiliar do scanner terminou de forma inesperada.");
    if (FOperacao == TOperacao::Listar) {
        EncerrarListagem(falha);
    } else {
        if (FCancelado)
            Encerrar(TResultadoAquisicao::Cancelada, QString());
        else
            Encerrar(TResultadoAquisicao::Falha, falha);
    }
}

void TScanner::EncerrarListagem(const QString &erro)
{
    FPrazo->stop();
    FOperacao = TOperacao::Nenhuma;
    Liberar();
    // On error, any devices gathered so far are dropped, so the list and the error never come
    // together.
    const QList<RDispositivoScanner> dispositivos = erro.isEmpty() ? FDispositivos : QList<RDispositivoScanner>();
    FDispositivos.clear();
    // The state is reset before the signal, so a receiver may start another operation at once.
    emit DispositivosListados(dispositivos, erro);
}

void TScanner::Encerrar(TResultadoAquisicao resultado, const QString &mensagem)
{
    FPrazo->stop();
    FOperacao = TOperacao::Nenhuma;
    Liberar();
    // Frees the page's frames, which may hold a whole sheet.
    FMontador = TMontadorImagemScanner();
    if (resultado != TResultadoAquisicao::Sucesso)
        emit AquisicaoTerminada(resultado, QImage(), mensagem);
}

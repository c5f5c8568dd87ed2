// The update check runs beside the main window: the start pays only for
// Iniciar, however the server behaves, and the check itself ends within its
// limits. Figures:
//   - Iniciar with no server configured, with a server that never answers,
//     and with one that trickles its page in (what the start pays);
//   - the whole check against a refused connection, and against a trickling
//     server (ends at the total limit, 2 s here; 15 s by default);
//   - a 64 MiB installer downloaded, written to the private folder, hashed and
//     hashed again before it runs, next to the same bytes fetched into
//     memory with a bare QNetworkAccessManager.

#include "ui/atualizacao/WebUpdate.h"

#include "core/General.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QHostAddress>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <openssl/evp.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// HTTP/1.0 on the loopback address: paths answered whole, one byte every
// 50 ms (gotejar), or never (mudo).
class TServidor : public QObject
{
public:
    TServidor()
    {
        FServidor.listen(QHostAddress::LocalHost);
        connect(&FServidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = FServidor.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray pedido = s->readAll();
                    if (Mudo || !pedido.contains("\r\n\r\n"))
                        return;
                    const QByteArray corpo = Arquivos.value(QString::fromLatin1(pedido.split(' ').value(1)));
                    // A trickled page is announced long enough never to end.
                    const qsizetype anunciado = Gotejar ? 100000 : corpo.size();
                    s->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(anunciado) + "\r\n\r\n");
                    if (!Gotejar) {
                        s->write(corpo);
                        s->disconnectFromHost();
                        return;
                    }
                    auto *relogio = new QTimer(s);
                    connect(relogio, &QTimer::timeout, s, [s] { s->write(" "); });
                    relogio->start(50);
                });
            }
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServidor.serverPort()); }

    QMap<QString, QByteArray> Arquivos;
    bool Mudo = false;
    bool Gotejar = false;

private:
    QTcpServer FServidor;
};

TWebUpdateForm::RLimites limitesCurtos()
{
    TWebUpdateForm::RLimites limites;
    limites.Inatividade = 1000;
    limites.Total = 2000;
    return limites;
}

void BM_IniciarSemServidor(benchmark::State &state)
{
    for (auto _ : state) {
        TWebUpdateForm form(nullptr, QString(), QString(), QStringLiteral("1.0.0.0"));
        form.Iniciar();
        benchmark::DoNotOptimize(form.Concluida());
    }
}
BENCHMARK(BM_IniciarSemServidor)->Unit(benchmark::kMicrosecond);

// What the start pays while the server says nothing or trickles: the form is
// freed right after, which stops its transfer.
void BM_IniciarServidorLento(benchmark::State &state)
{
    TServidor servidor;
    servidor.Mudo = state.range(0) == 0;
    servidor.Gotejar = state.range(0) == 1;
    for (auto _ : state) {
        TWebUpdateForm form(nullptr, servidor.Base(), QString(), QStringLiteral("1.0.0.0"));
        form.Iniciar();
        if (form.Concluida())
            state.SkipWithError("the check ended at once");
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(servidor.Mudo ? "mudo" : "gotejando");
}
BENCHMARK(BM_IniciarServidorLento)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ConexaoRecusada(benchmark::State &state)
{
    // A port just freed: nothing listens there.
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost);
    const quint16 porta = livre.serverPort();
    livre.close();
    for (auto _ : state) {
        TWebUpdateForm form(nullptr, QStringLiteral("http://127.0.0.1:%1/").arg(porta), QString(), QStringLiteral("1.0.0.0"));
        if (form.CheckForAnUpdate() != TWebUpdateForm::TResultado::SemConexao)
            state.SkipWithError("the check did not fail");
    }
}
BENCHMARK(BM_ConexaoRecusada)->Unit(benchmark::kMillisecond);

void BM_VerificacaoServidorGotejando(benchmark::State &state)
{
    TServidor servidor;
    servidor.Gotejar = true;
    for (auto _ : state) {
        TWebUpdateForm form(nullptr, servidor.Base(), QString(), QStringLiteral("1.0.0.0"));
        form.SetLimites(limitesCurtos());
        if (form.CheckForAnUpdate() != TWebUpdateForm::TResultado::SemConexao)
            state.SkipWithError("the check did not fail");
    }
}
BENCHMARK(BM_VerificacaoServidorGotejando)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---------------------------------------------------------------- download

struct LiberaPKey
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct LiberaMdCtx
{
    void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); }
};

// A fresh Ed25519 key: base64 of the raw public key, and the signer.
struct TChave
{
    TChave()
    {
        EVP_PKEY *p = nullptr;
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                         EVP_PKEY_CTX_free);
        EVP_PKEY_keygen_init(ctx.get());
        EVP_PKEY_keygen(ctx.get(), &p);
        Chave.reset(p);
        unsigned char publica[32];
        size_t n = sizeof publica;
        EVP_PKEY_get_raw_public_key(p, publica, &n);
        Publica = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(publica), 32).toBase64());
    }
    QString Assinar(const QByteArray &dados) const
    {
        std::unique_ptr<EVP_MD_CTX, LiberaMdCtx> ctx(EVP_MD_CTX_new());
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, Chave.get());
        unsigned char assinatura[64];
        size_t n = sizeof assinatura;
        EVP_DigestSign(ctx.get(), assinatura, &n, reinterpret_cast<const unsigned char *>(dados.constData()),
                       static_cast<size_t>(dados.size()));
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(assinatura), 64).toBase64());
    }
    std::unique_ptr<EVP_PKEY, LiberaPKey> Chave;
    QString Publica;
};

constexpr qsizetype kTamanhoInstalador = 64 * 1024 * 1024;

QByteArray instalador()
{
    // A script that ends at once, padded with a comment to the size.
    QByteArray dados = "#!/bin/true\n#";
    dados += QByteArray(kTamanhoInstalador - dados.size() - 1, 'x');
    dados += '\n';
    return dados;
}

void BM_DownloadVerificado(benchmark::State &state)
{
    const TChave chave;
    const QByteArray dados = instalador();
    const QByteArray manifesto = QStringLiteral("produto=DORV\nversao=2.0\narquivo=dorv-setup.sh\ntamanho=%1\nsha256=%2\n")
                                     .arg(dados.size())
                                     .arg(QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex()))
                                     .toUtf8();
    TServidor servidor;
    servidor.Arquivos[QStringLiteral("/update/DORV/webupdate.html")] =
        QStringLiteral("<meta name=\"mxProduct\" content=\"Dorv\"><meta name=\"mxDownload\" content=\"dorv-setup.sh\">"
                       "<meta name=\"mxManifesto\" content=\"%1\"><meta name=\"mxAssinaturaManifesto\" content=\"%2\">")
            .arg(QString::fromLatin1(manifesto.toBase64()), chave.Assinar(manifesto))
            .toUtf8();
    servidor.Arquivos[QStringLiteral("/update/DORV/dorv-setup.sh")] = dados;
    QTemporaryDir pasta;
    for (auto _ : state) {
        TWebUpdateForm form(nullptr, servidor.Base(), chave.Publica, QStringLiteral("1.0"));
        form.SetPastaDownload(pasta.path() + QStringLiteral("/atualizacao"));
        form.SetEncerrarPrograma([] {});
        if (form.CheckForAnUpdate() != TWebUpdateForm::TResultado::Instalando)
            state.SkipWithError("the installer did not run");
    }
    state.SetBytesProcessed(state.iterations() * dados.size());
}
BENCHMARK(BM_DownloadVerificado)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DownloadSimples(benchmark::State &state)
{
    TServidor servidor;
    servidor.Arquivos[QStringLiteral("/dorv-setup.sh")] = instalador();
    QNetworkAccessManager rede;
    for (auto _ : state) {
        std::unique_ptr<QNetworkReply> reply(rede.get(QNetworkRequest(QUrl(servidor.Base() + QStringLiteral("dorv-setup.sh")))));
        qint64 recebidos = 0;
        QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] { recebidos += reply->readAll().size(); });
        QEventLoop espera;
        QObject::connect(reply.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
        espera.exec();
        recebidos += reply->readAll().size();
        if (recebidos != kTamanhoInstalador)
            state.SkipWithError("incomplete download");
    }
    state.SetBytesProcessed(state.iterations() * kTamanhoInstalador);
}
BENCHMARK(BM_DownloadSimples)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The questions are answered "Sim" without a screen.
    SetMessagePresenter(std::make_unique<TScriptedMessagePresenter>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

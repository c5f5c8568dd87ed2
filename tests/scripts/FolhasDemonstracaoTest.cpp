// The demonstration sheets: the files the generator writes, what the truth
// files say against the sub-test model, and against the pixels.

#include "../analysis/VetorizadorDeTeste.h"

#include "core/Configuracao.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/CreateNewTeste.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"
#include "persistence/CodigosArmazenados.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace {

// The fourteen images the demonstration rows name (sheet 13 as renamed by
// schema version 3), examinee by examinee, in row order.
const QStringList kImagens = {
    QStringLiteral("1LG[837509].jpg"), QStringLiteral("1ZZ[76635].jpg"),  QStringLiteral("1EC[122864].jpg"),
    QStringLiteral("1CA[97742].jpg"),  QStringLiteral("1CA[97421].jpg"),  QStringLiteral("1UV[167063].jpg"),
    QStringLiteral("1US[852965].jpg"), QStringLiteral("2LG[837505].jpg"), QStringLiteral("2ZZ[76355].jpg"),
    QStringLiteral("2EC[122866].jpg"), QStringLiteral("2CA[97413].jpg"),  QStringLiteral("2CA[97419].jpg"),
    QStringLiteral("2UV[167059].jpg"), QStringLiteral("2US[852959].jpg"),
};

// Swaps the last four characters, the ".jpg", for ".json": "1LG[837509].jpg" becomes
// "1LG[837509].json", the truth file beside the image.
QString Verdade(const QString &imagem)
{
    return imagem.left(imagem.size() - 4) + QStringLiteral(".json");
}

// Runs scripts/generate-demo-sheets with the built generator; exit status.
int Gerar(const QString &pasta, const QStringList &extra = {})
{
    // DORV_BIN_DIR is where the build put the generator. The tests treat 0 as success and expect 2
    // when --seed or --dpi is given a value the generator refuses.
    return GerarFolhasDemonstracao(QStringLiteral(DORV_BIN_DIR), pasta, extra);
}

// Open and parse errors are recorded as non-fatal failures naming the file; the result is then an
// empty object.
QJsonObject LerVerdade(const QString &caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &erro);
    EXPECT_EQ(erro.error, QJsonParseError::NoError) << caminho.toStdString();
    return doc.object();
}

// The default-seed output, written once for the whole program.
class TSaidaPadrao
{
public:
    // The function-local static generates the folder on the first call from any test. Every later
    // call and every test reuses it, and the QTemporaryDir removes it when the static is destroyed
    // at program exit.
    static const QString &Pasta()
    {
        static TSaidaPadrao saida;
        return saida.FPasta;
    }

private:
    TSaidaPadrao()
    {
        FPasta = FDir.path() + QStringLiteral("/folhas");
        FStatus = Gerar(FPasta);
        // A generator failure is reported in whichever test first asked for the folder.
        EXPECT_EQ(FStatus, 0);
    }
    QTemporaryDir FDir;
    QString FPasta;
    int FStatus = -1;
};

// JFIF density and the luminance quantisation table, read from the bytes.
struct RCabecalhoJpeg
{
    // unidade stays -1 when no JFIF segment is met, and the densities stay 0.
    int unidade = -1, dpiX = 0, dpiY = 0;
    std::vector<int> luminancia;  // zigzag order, as stored
};

RCabecalhoJpeg LerCabecalho(const QByteArray &b)
{
    RCabecalhoJpeg c;
    auto u8 = [&](int i) { return static_cast<unsigned char>(b.at(i)); };
    // Starts after the two start-of-image bytes. Each segment is 0xFF, a marker byte and a
    // big-endian length that counts itself but not the marker, so the next one starts 2 + length
    // bytes on. The walk stops at a byte that is not 0xFF or at start of scan.
    int i = 2;
    while (i + 4 <= b.size() && u8(i) == 0xFF) {
        const int marcador = u8(i + 1);
        const int tamanho = (u8(i + 2) << 8) | u8(i + 3);
        const int dados = i + 4;
        // After the five bytes "JFIF\0" come two version bytes, then the unit byte (1 for dots per
        // inch) and the X and Y densities, two big-endian bytes each.
        if (marcador == 0xE0 && b.mid(dados, 5) == QByteArray("JFIF\0", 5)) {
            c.unidade = u8(dados + 7);
            c.dpiX = (u8(dados + 8) << 8) | u8(dados + 9);
            c.dpiY = (u8(dados + 10) << 8) | u8(dados + 11);
        } else if (marcador == 0xDB) {
            // A quantisation segment may hold several tables back to back, read until the
            // segment's end. Each begins with a byte whose high nibble is the precision (0 for
            // 8-bit entries, else 16-bit) and whose low nibble is the table id, followed by 64
            // entries.
            for (int j = dados; j < i + 2 + tamanho;) {
                const int precisao = u8(j) >> 4, id = u8(j) & 0x0F;
                ++j;
                std::vector<int> tabela;
                for (int k = 0; k < 64; ++k) {
                    tabela.push_back(precisao ? (u8(j) << 8) | u8(j + 1) : u8(j));
                    j += precisao ? 2 : 1;
                }
                // Only table 0 is kept, the one the tests compare as luminance.
                if (id == 0)
                    c.luminancia = tabela;
            }
        } else if (marcador == 0xDA) {
            // Entropy-coded data follows start of scan, so no more headers are read.
            break;
        }
        i += 2 + tamanho;
    }
    return c;
}

// The luminance table a JPEG encoder of the usual kind writes for a quality
// (the standard table scaled by 200 - 2q percent), in zigzag order.
std::vector<int> TabelaLuminancia(int qualidade)
{
    static const int kPadrao[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    static const int kZigue[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    // Below quality 50 the scale is 5000 / q percent, else 200 - 2q: quality 70 gives 60, 75 gives
    // 50 and 45 gives 5000 / 45 = 111 in integer division.
    const int escala = qualidade < 50 ? 5000 / qualidade : 200 - 2 * qualidade;
    std::vector<int> t;
    for (int k = 0; k < 64; ++k)
        t.push_back(std::clamp((kPadrao[kZigue[k]] * escala + 50) / 100, 1, 255));
    return t;
}

// ------------------------------------------------------------ the model --

// Replays a truth file's marks the way the analysis screen and the marking
// controllers turn them into elements: pixels of the sheet become
// millimetres of the selected area, turned by 180 degrees for the left
// hand's stairs and circles, and the lines the controllers build from a
// click are built here the same way.
class TReproducao
{
public:
    // The truth's area is [x1, y1, x2, y2] in sheet pixels, and the dpi pair comes from the sheet.
    // The view is turned only for stairs (ES) and circles (CI) of hand "E"; every other type and
    // hand keeps the sheet's orientation.
    TReproducao(const QJsonObject &st, double dpiX, double dpiY)
        : FDpiX(dpiX)
        , FDpiY(dpiY)
    {
        const QJsonArray a = st[QStringLiteral("area")].toArray();
        FX1 = a[0].toInt();
        FY1 = a[1].toInt();
        FX2 = a[2].toInt();
        FY2 = a[3].toInt();
        const QString tipo = st[QStringLiteral("tipo")].toString();
        FGirado = (tipo == QLatin1String("ES") || tipo == QLatin1String("CI")) && st[QStringLiteral("mao")].toString() == QLatin1String("E");
    }

    // The pixel of the view that shows the selected area (turned when needed).
    QPoint Pixel(int x, int y) const
    {
        // A mark outside the area is a non-fatal failure; the pixel is still mapped so the replay
        // goes on.
        EXPECT_TRUE(x >= FX1 && x <= FX2 && y >= FY1 && y <= FY2) << "mark outside the area: " << x << "," << y;
        // Turned, the area's far corner (x2, y2) becomes the origin. With x1 100 and x2 300, sheet
        // x 120 is view x 180 when turned and 20 otherwise.
        return FGirado ? QPoint(FX2 - x, FY2 - y) : QPoint(x - FX1, y - FY1);
    }
    // Reads the pair at i and i + 1, so a line's or box's four numbers give its first corner at 0
    // and its second at 2.
    QPoint Pixel(const QJsonArray &xy, int i = 0) const { return Pixel(xy[i].toInt(), xy[i + 1].toInt()); }
    TPonto Ponto(int x, int y) const
    {
        const QPoint p = Pixel(x, y);
        // View pixels become millimetres per axis: at 150 dpi, pixel 150 is 150 × 25.4 / 150 =
        // 25.4 mm.
        return {p.x() * 25.4 / FDpiX, p.y() * 25.4 / FDpiY};
    }
    TPonto Ponto(const QJsonArray &xy, int i = 0) const { return Ponto(xy[i].toInt(), xy[i + 1].toInt()); }
    bool Girado() const { return FGirado; }

private:
    double FDpiX, FDpiY;
    int FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
    bool FGirado = false;
};

// The only key of a mark object, and its value.
std::pair<QString, QJsonArray> Marca(const QJsonValue &m)
{
    // A mark with other than one key is a failure, and the first key is used anyway.
    const QJsonObject o = m.toObject();
    EXPECT_EQ(o.size(), 1);
    return {o.begin().key(), o.begin().value().toArray()};
}

// Adds an element as the marking does: the test checks it at once, so
// every prefix of the marking must be accepted.
void Adicionar(TTeste &teste, std::unique_ptr<TElementoGrafico> e)
{
    // The element stays in the list even when refused, so the later ones are still added and
    // checked. The message gives the refused element's index.
    teste.GetElementos().Add(std::move(e));
    try {
        teste.Validar();
    } catch (const EAppException &ex) {
        ADD_FAILURE() << teste.GetNome().toStdString() << ": element " << teste.GetElementos().GetCount() - 1
                      << " refused: " << ex.Message().toStdString();
    }
}

// A new line parallel to r through p, written by r's RetaParalela into the fresh object.
std::unique_ptr<TReta> Paralela(const TReta &r, const TPonto &p)
{
    auto nova = std::make_unique<TReta>();
    r.RetaParalela(p, *nova);
    return nova;
}

void Reproduzir(TTeste &teste, const QJsonObject &st, const TReproducao &rep)
{
    const QString tipo = st[QStringLiteral("tipo")].toString();
    const QString sub = st[QStringLiteral("subtipo")].toString();
    const QJsonArray marcas = st[QStringLiteral("marcas")].toArray();
    const QString nome = teste.GetNome();
    // Checks mark i's kind and returns its numbers; a wrong kind is a non-fatal failure and the
    // numbers are still used.
    auto Espera = [&](int i, const char *tipoMarca) {
        const auto m = Marca(marcas[i]);
        EXPECT_EQ(m.first, QLatin1String(tipoMarca)) << nome.toStdString() << " mark " << i;
        return m.second;
    };
    auto Reta = [&](const QJsonArray &a) {
        const TPonto p1 = rep.Ponto(a, 0), p2 = rep.Ponto(a, 2);
        return std::make_unique<TReta>(p1.GetX(), p1.GetY(), p2.GetX(), p2.GetY());
    };
    auto Retangulo = [&](const QJsonArray &a) {
        const TPonto p1 = rep.Ponto(a, 0), p2 = rep.Ponto(a, 2);
        return std::make_unique<TQuadrado>(p1.GetX(), p1.GetY(), p2.GetX(), p2.GetY());
    };

    // Lineograms (LG) and UU: exactly two drawn lines, nothing derived.
    if (tipo == QLatin1String("LG") || tipo == QLatin1String("UU")) {
        ASSERT_EQ(marcas.size(), 2) << nome.toStdString();
        Adicionar(teste, Reta(Espera(0, "reta")));
        Adicionar(teste, Reta(Espera(1, "reta")));
    } else if (tipo == QLatin1String("CI")) {
        ASSERT_EQ(marcas.size(), 2) << nome.toStdString();
        Adicionar(teste, Retangulo(Espera(0, "retangulo")));
        Adicionar(teste, Retangulo(Espera(1, "retangulo")));
    } else if (tipo == QLatin1String("PP")) {
        ASSERT_GE(marcas.size(), 4) << nome.toStdString();
        auto base = Reta(Espera(0, "reta"));
        const TPonto c = rep.Ponto(Espera(1, "clique"));
        const double sentido = sub == QLatin1String("EF") ? -100 : 100;
        auto inicio = Paralela(*base, c);
        auto limite = Paralela(*base, TPonto(c.GetX(), c.GetY() + sentido));
        Adicionar(teste, std::move(base));
        Adicionar(teste, std::move(inicio));
        Adicionar(teste, std::move(limite));
        for (int i = 2; i < marcas.size(); ++i)
            Adicionar(teste, Reta(Espera(i, "reta")));
    } else if (tipo == QLatin1String("ZZ")) {
        ASSERT_EQ(marcas.size(), 2) << nome.toStdString();
        auto inicio = Reta(Espera(0, "reta"));
        // The limit is the start line's parallel through its second end moved 100 mm, up for EF
        // and down otherwise. p is read while the start line is still held here.
        const TPonto &p = inicio->GetP2();
        const bool egocifugo = sub == QLatin1String("EF");
        auto limite = Paralela(*inicio, TPonto(p.GetX(), p.GetY() + (egocifugo ? -100 : 100)));
        const TReta &linha100 = *limite;  // owned by the test once added
        Adicionar(teste, std::move(inicio));
        Adicionar(teste, std::move(limite));
        // The click at or beyond the 100 mm line ends the polyline: only the last one may be there.
        const QJsonArray vs = Espera(1, "vertices");
        std::vector<std::unique_ptr<TPonto>> pontos;
        for (int i = 0; i < vs.size(); ++i) {
            const TPonto v = rep.Ponto(vs[i].toArray());
            // Beyond the 100 mm line means above it for EF and below it otherwise; every vertex
            // but the last must stop short of it.
            const bool alem = egocifugo ? linha100.PontoEstaAcima(v) : linha100.PontoEstaAbaixo(v);
            EXPECT_EQ(alem, i == vs.size() - 1) << nome.toStdString() << " vertex " << i;
            pontos.push_back(std::make_unique<TPonto>(v.GetX(), v.GetY()));
        }
        Adicionar(teste, std::make_unique<TPoliLinha>(std::move(pontos)));
    } else if (tipo == QLatin1String("ES")) {
        // Stairs: a drawn vertical line and a click give the third line. It runs from x 0 at the
        // click's height to d past pe along x, where pe is the vertical line's PontoInterseccao
        // with the point (0, click y) and d is that point's distance to the line.
        ASSERT_GE(marcas.size(), 4) << nome.toStdString();
        auto vertical = Reta(Espera(0, "reta"));
        const TPonto c3 = rep.Ponto(Espera(1, "clique"));
        const TPonto r(0, c3.GetY());
        TPonto pe;
        vertical->PontoInterseccao(r, pe);
        const double d = vertical->DistanciaPonto(r);
        auto terceiro = std::make_unique<TReta>(0, c3.GetY(), pe.GetX() + d, pe.GetY());
        const TPonto ct = rep.Ponto(Espera(2, "clique"));
        // The top line is the third line's parallel through x 0 at the second click's height.
        auto topo = Paralela(*terceiro, TPonto(0, ct.GetY()));
        Adicionar(teste, std::move(vertical));
        Adicionar(teste, std::move(terceiro));
        Adicionar(teste, std::move(topo));
        for (int i = 3; i < marcas.size(); ++i) {
            const TPonto v = rep.Ponto(Espera(i, "clique"));
            // Each further click becomes a box 2 mm wide centred on it.
            Adicionar(teste, std::make_unique<TQuadrado>(v.GetX() - 1, v.GetY() - 1, v.GetX() + 1, v.GetY() + 1));
        }
    } else if (tipo == QLatin1String("CA")) {
        ASSERT_GE(marcas.size(), 3) << nome.toStdString();
        auto terceiro = Retangulo(Espera(0, "retangulo"));
        const bool sobe = sub == QLatin1String("EF") || sub == QLatin1String("AC");
        const double e = sobe ? terceiro->GetP1().GetY() : terceiro->GetP2().GetY();
        const double f = sobe ? e - 50 : e + 50;
        // Both lines run from x 0 to the sum of the box's two x: a box from 20 to 60 mm gives
        // lines ending at 80 mm.
        const double g = terceiro->GetP1().GetX() + terceiro->GetP2().GetX();
        Adicionar(teste, std::move(terceiro));
        Adicionar(teste, std::make_unique<TReta>(0, e, g, e));
        Adicionar(teste, std::make_unique<TReta>(0, f, g, f));
        // The remaining boxes start at mark 1, since mark 0 was used for the third figure.
        for (int i = 1; i < marcas.size(); ++i)
            Adicionar(teste, Retangulo(Espera(i, "retangulo")));
    } else {
        // Any other type is a failure, and nothing is added for that sub-test.
        ADD_FAILURE() << "unknown test type " << tipo.toStdString();
    }
}

// Adds the sheet of a truth file to the list and replays all its sub-tests.
TFolhaDeTeste *Montar(TFolhasDeTeste &folhas, const QJsonObject &verdade)
{
    // The sheet takes the truth's number and type. Each sub-test is created in the sheet's test
    // list with its hand, sub-type and area before its marks are replayed.
    const QJsonObject f = verdade[QStringLiteral("folha")].toObject();
    TFolhaDeTeste *folha = TFolhaDeTeste::Create(folhas);
    folha->SetNumeroFolha(f[QStringLiteral("numero")].toInt());
    folha->SetTipoFolha(StrToTipoFolha(f[QStringLiteral("tipo")].toString()));
    const QJsonArray dpi = f[QStringLiteral("dpi")].toArray();
    for (const QJsonValue &v : verdade[QStringLiteral("subtestes")].toArray()) {
        const QJsonObject st = v.toObject();
        TTeste *teste = CreateNewTeste(StrToTiposDeTeste(st[QStringLiteral("tipo")].toString()), folha->GetTestes());
        teste->SetMao(StrToMao(st[QStringLiteral("mao")].toString()));
        teste->SetSubTipo(StrToSubTiposDeTeste(st[QStringLiteral("subtipo")].toString()));
        const QJsonArray a = st[QStringLiteral("area")].toArray();
        teste->SetX1(a[0].toInt());
        teste->SetY1(a[1].toInt());
        teste->SetX2(a[2].toInt());
        teste->SetY2(a[3].toInt());
        // The replay converts pixels with the sheet's dpi pair, x then y.
        Reproduzir(*teste, st, TReproducao(st, dpi[0].toDouble(), dpi[1].toDouble()));
    }
    return folha;
}

// Every value the test lists equals the truth file's, and no other is there.
void Comparar(TFolhaDeTeste &folha, const QJsonObject &verdade, const QString &arquivo)
{
    const QJsonArray subtestes = verdade[QStringLiteral("subtestes")].toArray();
    ASSERT_EQ(folha.GetTestes().GetCount(), subtestes.size());
    for (int i = 0; i < subtestes.size(); ++i) {
        TTeste *teste = folha.GetTestes().GetItems(i);
        const QJsonObject esperado = subtestes[i].toObject()[QStringLiteral("valores")].toObject();
        const std::string onde = arquivo.toStdString() + " " + teste->GetNome().toStdString() + " "
                                 + MaoToStr(teste->GetMao()).toStdString();
        TVariaveisTeste lista;
        // If ListaVariaveis throws, the failure is recorded and only that sub-test is skipped.
        try {
            lista = teste->ListaVariaveis();
        } catch (const EAppException &e) {
            ADD_FAILURE() << onde << ": " << e.Message().toStdString();
            continue;
        }
        QSet<QString> nomes;
        for (const RVariavelTeste &v : lista) {
            nomes.insert(v.Nome);
            // A name the truth lacks is fatal and ends the comparison for the rest of the sheet.
            ASSERT_TRUE(esperado.contains(v.Nome)) << onde << " " << v.Nome.toStdString();
            EXPECT_FALSE(std::isnan(v.Valor)) << onde << " " << v.Nome.toStdString();
            // The truth is computed from the marks' pixels: one hundredth of a
            // millimetre is far below a pixel (0.17 mm) and only allows rounding.
            EXPECT_NEAR(v.Valor, esperado[v.Nome].toDouble(), 0.01) << onde << " " << v.Nome.toStdString();
        }
        // Every listed name matched, so equal counts mean no truth value is left unlisted.
        EXPECT_EQ(nomes.size(), esperado.size()) << onde;
    }
}

// A Dorv.ini whose image folder exists, read as the program's configuration
// (a sheet answers its image path from it).
class TConfiguracaoDeTeste
{
public:
    TConfiguracaoDeTeste()
    {
        // Writes an images folder, a placeholder tetrons file and an ini with CRLF lines naming
        // both, then clears the configuration and points it at that ini.
        const QString raiz = FDir.path();
        WriteFileBytes(raiz + QStringLiteral("/imagens/.keep"), "");
        WriteFileBytes(raiz + QStringLiteral("/tetrons.dat"), "x");
        WriteFileBytes(raiz + QStringLiteral("/Dorv.ini"), "[Geral]\r\nDirAvaliacao=" + (raiz + "/imagens").toUtf8()
                                                            + "\r\nDATTetronFile=" + (raiz + "/tetrons.dat").toUtf8() + "\r\n");
        FreeConfiguracao();
        SetIniFileName(raiz + QStringLiteral("/Dorv.ini"));
    }
    ~TConfiguracaoDeTeste()
    {
        // Cleared again before the temporary folder is removed, which happens after this body when
        // FDir is destroyed.
        FreeConfiguracao();
        SetIniFileName(QString());
    }

private:
    QTemporaryDir FDir;
};

class FolhasDemonstracaoTest : public ::testing::Test
{
protected:
    // Built for each test, so every test reads this fresh configuration.
    TConfiguracaoDeTeste FConfiguracao;

    // A path into the shared default-seed output, which is generated on first use.
    static QString Caminho(const QString &arquivo) { return TSaidaPadrao::Pasta() + QLatin1Char('/') + arquivo; }
};

TEST_F(FolhasDemonstracaoTest, QuatorzeImagensA4A150DpiQualidade70ComUmaVerdadeCada)
{
    // The folder must hold exactly the fourteen images and their fourteen truth files; both lists
    // are sorted, so their order does not matter.
    QStringList esperados;
    for (const QString &img : kImagens)
        esperados << img << Verdade(img);
    QStringList presentes = QDir(TSaidaPadrao::Pasta()).entryList(QDir::Files);
    presentes.sort();
    esperados.sort();
    EXPECT_EQ(presentes, esperados);

    // The name gives the examinee digit, two capitals for the sheet type and the sheet number in
    // brackets; the last two must agree with the truth's sheet.
    const QRegularExpression nome(QStringLiteral("^([12])([A-Z]{2})\\[(\\d+)\\]\\.jpg$"));
    for (const QString &img : kImagens) {
        const QByteArray bytes = ReadFileBytes(Caminho(img));
        QImage imagem;
        ASSERT_TRUE(imagem.loadFromData(bytes, "JPEG")) << img.toStdString();
        // A4 at 150 dpi: 210 / 25.4 × 150 ≈ 1240.2 and 297 / 25.4 × 150 ≈ 1753.9, so 1240 by 1754.
        EXPECT_EQ(imagem.size(), QSize(1240, 1754)) << img.toStdString();
        const RCabecalhoJpeg c = LerCabecalho(bytes);
        EXPECT_EQ(c.unidade, 1) << img.toStdString();  // dots per inch
        EXPECT_EQ(c.dpiX, 150) << img.toStdString();
        EXPECT_EQ(c.dpiY, 150) << img.toStdString();
        // The luminance table read back must be the one quality 70 gives.
        EXPECT_EQ(c.luminancia, TabelaLuminancia(70)) << img.toStdString();

        const QJsonObject folha = LerVerdade(Caminho(Verdade(img)))[QStringLiteral("folha")].toObject();
        const auto m = nome.match(img);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(folha[QStringLiteral("tipo")].toString(), m.captured(2));
        EXPECT_EQ(folha[QStringLiteral("numero")].toInt(), m.captured(3).toInt());
        EXPECT_EQ(folha[QStringLiteral("dpi")].toArray(), (QJsonArray{150, 150}));
        EXPECT_EQ(folha[QStringLiteral("largura")].toInt(), 1240);
        EXPECT_EQ(folha[QStringLiteral("altura")].toInt(), 1754);
    }
    // The check of the quality itself can tell qualities apart.
    EXPECT_NE(TabelaLuminancia(70), TabelaLuminancia(75));
}

TEST_F(FolhasDemonstracaoTest, MesmaSementeMesmosArquivosOutraSementeOutrasFolhas)
{
    QTemporaryDir dir;
    const QString mesma = dir.path() + QStringLiteral("/mesma"), outra = dir.path() + QStringLiteral("/outra");
    // Seed 1 must reproduce the default output byte for byte, images and truth files alike, and
    // seed 7 must change every file.
    ASSERT_EQ(Gerar(mesma, {QStringLiteral("--seed"), QStringLiteral("1")}), 0);
    ASSERT_EQ(Gerar(outra, {QStringLiteral("--seed"), QStringLiteral("7")}), 0);
    for (const QString &img : kImagens) {
        for (const QString &arquivo : {img, Verdade(img)}) {
            const QByteArray padrao = ReadFileBytes(Caminho(arquivo));
            EXPECT_EQ(ReadFileBytes(mesma + QLatin1Char('/') + arquivo), padrao) << arquivo.toStdString();
            EXPECT_NE(ReadFileBytes(outra + QLatin1Char('/') + arquivo), padrao) << arquivo.toStdString();
        }
    }
    // A seed that is not a number makes the generator exit with 2.
    EXPECT_EQ(Gerar(dir.path() + QStringLiteral("/x"), {QStringLiteral("--seed"), QStringLiteral("abc")}), 2);
}

TEST_F(FolhasDemonstracaoTest, MarcarTodosOsSubtestesCompletaAAvaliacaoSemRepetirNenhum)
{
    // Each examinee's seven sheets are built into one list, as one assessment.
    for (const QString &examinando : {QStringLiteral("1"), QStringLiteral("2")}) {
        TFolhasDeTeste folhas;
        // Each sub-test of a hand once in the whole assessment; the chains
        // sheets in row order, one hand each: the left, then the right.
        QSet<QString> vistos;
        QStringList maosDasCadeias;
        for (const QString &img : kImagens) {
            if (!img.startsWith(examinando))
                continue;
            const QJsonObject verdade = LerVerdade(Caminho(Verdade(img)));
            QSet<QString> maos;
            for (const QJsonValue &v : verdade[QStringLiteral("subtestes")].toArray()) {
                const QJsonObject st = v.toObject();
                // A sub-test is known by type, sub-type and hand together.
                const QString chave = st[QStringLiteral("tipo")].toString() + st[QStringLiteral("subtipo")].toString()
                    + st[QStringLiteral("mao")].toString();
                EXPECT_FALSE(vistos.contains(chave)) << img.toStdString() << " " << chave.toStdString();
                vistos.insert(chave);
                maos.insert(st[QStringLiteral("mao")].toString());
            }
            // A chains sheet (CA in the name) holds one hand; the hands of the two chains sheets,
            // in row order, must be left then right.
            if (img.mid(1, 2) == QLatin1String("CA")) {
                EXPECT_EQ(maos.size(), 1) << img.toStdString();
                maosDasCadeias << QStringList(maos.begin(), maos.end()).join(QLatin1Char(','));
            }
            Montar(folhas, verdade);
        }
        EXPECT_EQ(maosDasCadeias, (QStringList{QStringLiteral("E"), QStringLiteral("D")}));
        // Seven sheets per examinee. Once all are built, none is offered as still available and
        // each is complete.
        ASSERT_EQ(folhas.GetCount(), 7);
        for (const RItemFolhaDisponivel &item : folhas.ListaFolhasDisponiveis())
            EXPECT_FALSE(item.Disponivel) << item.Nome.toStdString();
        int subtestes = 0;
        for (int i = 0; i < folhas.GetCount(); ++i) {
            EXPECT_TRUE(folhas.GetItems(i)->EstaCompleta()) << folhas.GetItems(i)->GetNumeroFolha();
            subtestes += folhas.GetItems(i)->GetTestes().GetCount();
        }
        // Thirty sub-tests in all, and thirty distinct keys, so none is repeated.
        EXPECT_EQ(subtestes, 30);
        EXPECT_EQ(vistos.size(), 30);
    }
}

// The sheets of a folder, both examinees, replayed on the model: every
// value the truth files give.
void MedirPeloModelo(const QString &pasta)
{
    for (const QString &examinando : {QStringLiteral("1"), QStringLiteral("2")}) {
        // Partners are looked for over the whole assessment, as the analysis
        // does: the parallels pair across two sheets, the chains of a pair on
        // their hand's chains sheet.
        TFolhasDeTeste folhas;
        // All the sheets are built before any is compared, since a value may need a partner test
        // on another sheet. Each tuple keeps a sheet with its truth and image name for the
        // comparison.
        std::vector<std::tuple<TFolhaDeTeste *, QJsonObject, QString>> montadas;
        for (const QString &img : kImagens) {
            if (!img.startsWith(examinando))
                continue;
            const QJsonObject verdade = LerVerdade(pasta + QLatin1Char('/') + Verdade(img));
            montadas.emplace_back(Montar(folhas, verdade), verdade, img);
        }
        for (const auto &[folha, verdade, img] : montadas)
            Comparar(*folha, verdade, img);
    }
}

TEST_F(FolhasDemonstracaoTest, AsMarcasMedidasPeloModeloDaoOsValoresDaVerdade)
{
    MedirPeloModelo(TSaidaPadrao::Pasta());
}

TEST_F(FolhasDemonstracaoTest, DesviosNaoTriviaisDeAmbosOsSinais)
{
    // Deviations that carry a sign, per test type and sub-type: both signs
    // over the two examinees, and none below a millimetre.
    std::map<QString, std::set<int>> sinais;
    for (const QString &img : kImagens) {
        for (const QJsonValue &v : LerVerdade(Caminho(Verdade(img)))[QStringLiteral("subtestes")].toArray()) {
            const QJsonObject st = v.toObject();
            const QString tipo = st[QStringLiteral("tipo")].toString();
            const QJsonObject valores = st[QStringLiteral("valores")].toObject();
            for (auto it = valores.begin(); it != valores.end(); ++it) {
                if (!it.key().startsWith(QLatin1String("DP")) && !it.key().startsWith(QLatin1String("DS")))
                    continue;
                // Every signed deviation is at least 1 mm in size, so a zero never counts as a
                // negative sign.
                EXPECT_GE(std::fabs(it.value().toDouble()), 1.0) << img.toStdString() << " " << it.key().toStdString();
                // DSv carries no sign except in ZZ; an unsigned value is checked for size only.
                const bool semSinal = it.key() == QLatin1String("DSv") && tipo != QLatin1String("ZZ");
                if (!semSinal)
                    sinais[tipo + st[QStringLiteral("subtipo")].toString() + it.key()].insert(it.value().toDouble() > 0 ? 1 : -1);
            }
        }
    }
    // At least 20 signed keys, and each must show both signs over the fourteen sheets.
    EXPECT_GE(sinais.size(), 20u);
    for (const auto &[chave, vistos] : sinais)
        EXPECT_EQ(vistos.size(), 2u) << chave.toStdString();
}

// ------------------------------------------------------- the marking --

// The corners (or vertices) of an element, in millimetres.
std::vector<double> Coordenadas(const TElementoGrafico &e)
{
    // Lines and boxes give four numbers and a polyline two per vertex in order. Any other element
    // gives none, so two such elements pass the comparison with nothing checked.
    if (auto *r = dynamic_cast<const TReta *>(&e))
        return {r->GetP1().GetX(), r->GetP1().GetY(), r->GetP2().GetX(), r->GetP2().GetY()};
    if (auto *q = dynamic_cast<const TQuadrado *>(&e))
        return {q->GetP1().GetX(), q->GetP1().GetY(), q->GetP2().GetX(), q->GetP2().GetY()};
    std::vector<double> c;
    if (auto *pl = dynamic_cast<const TPoliLinha *>(&e)) {
        for (int i = 0; i < pl->GetPontos().GetCount(); ++i)
            c.insert(c.end(), {pl->GetPontos().GetItems(i)->GetX(), pl->GetPontos().GetItems(i)->GetY()});
    }
    return c;
}

// Each sub-test of a folder's sheets marked alone on its sheet through the
// marking controllers and a scripted view of the selected area: no mark
// refused, the elements those of the replay above, and every value that needs
// no partner test is the truth's.
void MarcarPelosControladores(const QString &pasta)
{
    // Each sub-test is marked alone on a fresh sheet through the controllers and then measured
    // against the truth.
    int marcados = 0;
    for (const QString &img : kImagens) {
        const QJsonObject verdade = LerVerdade(pasta + QLatin1Char('/') + Verdade(img));
        const QJsonObject f = verdade[QStringLiteral("folha")].toObject();
        const QJsonArray dpi = f[QStringLiteral("dpi")].toArray();
        for (const QJsonValue &valor : verdade[QStringLiteral("subtestes")].toArray()) {
            const QJsonObject st = valor.toObject();
            const TReproducao rep(st, dpi[0].toDouble(), dpi[1].toDouble());
            const QJsonArray area = st[QStringLiteral("area")].toArray();
            const TTiposDeTeste tipo = StrToTiposDeTeste(st[QStringLiteral("tipo")].toString());
            const TMao mao = StrToMao(st[QStringLiteral("mao")].toString());
            const TSubTiposDeTeste sub = StrToSubTiposDeTeste(st[QStringLiteral("subtipo")].toString());

            // A fresh list and sheet per sub-test, so no partner test is there.
            TFolhasDeTeste folhas;
            TFolhaDeTeste *folha = TFolhaDeTeste::Create(folhas);
            folha->SetNumeroFolha(f[QStringLiteral("numero")].toInt());
            folha->SetTipoFolha(StrToTipoFolha(f[QStringLiteral("tipo")].toString()));
            // The scripted view works at the sheet's dpi. The controller creates the test with the
            // truth's area, hand and sub-type before any mark is fed.
            TVetorizadorDeTeste v(dpi[0].toInt(), dpi[1].toInt());
            TFolhaDeTesteController controller(*folha);
            TTelaDeTeste tela(v, controller);
            controller.CriarTeste(v, tipo, area[0].toInt(), area[1].toInt(), area[2].toInt(), area[3].toInt(), mao, sub);
            for (const QJsonValue &m : st[QStringLiteral("marcas")].toArray()) {
                const auto [kind, a] = Marca(m);
                // Lines and boxes are drags from the first corner to the second, a click is one
                // click, and a vertices mark is one click per vertex in order. All go through the
                // same pixel mapping as the replay.
                if (kind == QLatin1String("reta") || kind == QLatin1String("retangulo"))
                    v.Arrastar(rep.Pixel(a, 0), rep.Pixel(a, 2));
                else if (kind == QLatin1String("clique"))
                    v.Clicar(rep.Pixel(a));
                else
                    for (const QJsonValue &p : a)
                        v.Clicar(rep.Pixel(p.toArray()));
            }
            TTeste &marcado = controller.ObterTesteAtivo();
            const std::string onde = img.toStdString() + " " + marcado.GetNome().toStdString() + " "
                                     + st[QStringLiteral("mao")].toString().toStdString();
            // Any error the screen collected is a failure, all listed in one message.
            EXPECT_TRUE(tela.Erros.isEmpty()) << onde << ": " << tela.Erros.join(QStringLiteral(" | ")).toStdString();

            // The reference is the replay of the same marks on a separate sheet of the same number
            // and type. The controllers' elements must match it in count and, element by element,
            // to within 1e-9 mm.
            TFolhasDeTeste outras;
            TFolhaDeTeste *outra = TFolhaDeTeste::Create(outras);
            outra->SetNumeroFolha(folha->GetNumeroFolha());
            outra->SetTipoFolha(folha->GetTipoFolha());
            TTeste *referencia = CreateNewTeste(tipo, outra->GetTestes());
            referencia->SetMao(mao);
            referencia->SetSubTipo(sub);
            Reproduzir(*referencia, st, rep);
            ASSERT_EQ(marcado.GetElementos().GetCount(), referencia->GetElementos().GetCount()) << onde;
            for (int i = 0; i < marcado.GetElementos().GetCount(); ++i) {
                const std::vector<double> a = Coordenadas(*marcado.GetElementos().GetItems(i));
                const std::vector<double> b = Coordenadas(*referencia->GetElementos().GetItems(i));
                ASSERT_EQ(a.size(), b.size()) << onde << " element " << i;
                for (size_t k = 0; k < a.size(); ++k)
                    EXPECT_NEAR(a[k], b[k], 1e-9) << onde << " element " << i;
            }

            // The values are computed through the active test's controller before they are listed.
            controller.ObterTesteControllerAtivo().Calcular();
            const QJsonObject esperado = st[QStringLiteral("valores")].toObject();
            int comparados = 0;
            for (const RVariavelTeste &var : marcado.ListaVariaveis()) {
                if (std::isnan(var.Valor))
                    continue;  // needs the partner test, which this sheet lacks
                EXPECT_NEAR(var.Valor, esperado[var.Nome].toDouble(), 0.01) << onde << " " << var.Nome.toStdString();
                ++comparados;
            }
            // Each sub-test must have at least one value that needs no partner.
            EXPECT_GE(comparados, 1) << onde;
            ++marcados;
        }
    }
    // Thirty sub-tests per examinee over the fourteen sheets, so 60 in all.
    EXPECT_EQ(marcados, 2 * 30);
}

TEST_F(FolhasDemonstracaoTest, AsMarcasNaOrdemDaVerdadeSaoAceitasPelaMarcacao)
{
    MarcarPelosControladores(TSaidaPadrao::Pasta());
}

// ------------------------------------------------------------ the pixels --

int Cinza(const QImage &img, int x, int y)
{
    // Clamped, so a probe past the page edge reads the nearest edge pixel.
    return qGray(img.pixel(std::clamp(x, 0, img.width() - 1), std::clamp(y, 0, img.height() - 1)));
}

// The darkest pixel within r pixels of (x, y).
int MaisEscuro(const QImage &img, int x, int y, int r = 2)
{
    // Starts from white; r 2 scans a 5 × 5 window of 25 pixels.
    int m = 255;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            m = std::min(m, Cinza(img, x + dx, y + dy));
    return m;
}

// The pixels of the sheets in a folder, drawn at 'fator' times 150 dpi: dark
// under the figures and the marks, white far from them.
void VerificarPixels(const QString &pasta, int fator)
{
    // Below 128 is dark and 235 or more is white. Page and number-box positions are in 150 dpi
    // pixels and scaled by f. The truth's areas and marks are already in this image's pixels, so
    // only insets and search radii scale.
    constexpr int kEscuro = 128, kBranco = 235;
    const int f = fator;
    for (const QString &img : kImagens) {
        // An A4 page at 600 dpi passes Qt's default limit of 128 MB.
        QImageReader leitor(pasta + QLatin1Char('/') + img);
        // The limit is in megabytes.
        leitor.setAllocationLimit(512);
        const QImage imagem = leitor.read();
        ASSERT_FALSE(imagem.isNull()) << img.toStdString() << ": " << leitor.errorString().toStdString();
        const std::string n = img.toStdString();
        // Far from every figure: the page corners and the corners of every area.
        for (const QPoint &p : {QPoint(15, 15), QPoint(1224, 15), QPoint(15, 1738)})
            EXPECT_GE(Cinza(imagem, p.x() * f, p.y() * f), kBranco) << n;
        // The sheet number in the lower right corner.
        int numero = 255;
        // Every second pixel of the box from (1000, 1660) to (1220, 1740) at 150 dpi is scanned
        // for the darkest.
        for (int y = 1660 * f; y < 1740 * f; y += 2)
            for (int x = 1000 * f; x < 1220 * f; x += 2)
                numero = std::min(numero, Cinza(imagem, x, y));
        EXPECT_LT(numero, kEscuro) << n;

        for (const QJsonValue &v : LerVerdade(pasta + QLatin1Char('/') + Verdade(img))[QStringLiteral("subtestes")].toArray()) {
            const QJsonObject st = v.toObject();
            const QString tipo = st[QStringLiteral("tipo")].toString();
            const QJsonArray a = st[QStringLiteral("area")].toArray();
            const int x1 = a[0].toInt(), y1 = a[1].toInt(), x2 = a[2].toInt(), y2 = a[3].toInt();
            // The area's four corners, 3 pixels in at 150 dpi, must be white.
            const int c3 = 3 * f;
            for (const QPoint &c : {QPoint(x1 + c3, y1 + c3), QPoint(x2 - c3, y1 + c3), QPoint(x1 + c3, y2 - c3), QPoint(x2 - c3, y2 - c3)})
                EXPECT_GE(Cinza(imagem, c.x(), c.y()), kBranco) << n << " corner of " << tipo.toStdString();

            const QJsonArray marcas = st[QStringLiteral("marcas")].toArray();
            for (int i = 0; i < marcas.size(); ++i) {
                const auto [kind, m] = Marca(marcas[i]);
                const std::string onde = n + " " + tipo.toStdString() + " mark " + std::to_string(i);
                if (kind == QLatin1String("reta")) {
                    // The stairs' vertical line is the psychologist's, between the stairs.
                    if (tipo == QLatin1String("ES"))
                        continue;
                    // Both ends of a line and its middle must each have a dark pixel within 2
                    // pixels at 150 dpi.
                    const int ax = m[0].toInt(), ay = m[1].toInt(), bx = m[2].toInt(), by = m[3].toInt();
                    EXPECT_LT(MaisEscuro(imagem, ax, ay, 2 * f), kEscuro) << onde;
                    EXPECT_LT(MaisEscuro(imagem, bx, by, 2 * f), kEscuro) << onde;
                    EXPECT_LT(MaisEscuro(imagem, (ax + bx) / 2, (ay + by) / 2, 2 * f), kEscuro) << onde;
                } else if (kind == QLatin1String("clique")) {
                    // The parallels' click falls in the gap after the sixth line.
                    if (tipo != QLatin1String("PP")) {
                        // Every other click must land on a trace.
                        EXPECT_LT(MaisEscuro(imagem, m[0].toInt(), m[1].toInt(), 2 * f), kEscuro) << onde;
                    }
                } else if (kind == QLatin1String("vertices")) {
                    for (const QJsonValue &p : m)
                        EXPECT_LT(MaisEscuro(imagem, p.toArray()[0].toInt(), p.toArray()[1].toInt(), 2 * f), kEscuro) << onde;
                } else if (kind == QLatin1String("retangulo")) {
                    // A box encloses its figure closely: just inside each side's middle lies the trace.
                    const int ax = std::min(m[0].toInt(), m[2].toInt()), bx = std::max(m[0].toInt(), m[2].toInt());
                    const int ay = std::min(m[1].toInt(), m[3].toInt()), by = std::max(m[1].toInt(), m[3].toInt());
                    const int mx = (ax + bx) / 2, my = (ay + by) / 2;
                    // Each side is probed 5 pixels inside at its middle, with a radius of 4, both
                    // at 150 dpi and scaled.
                    EXPECT_LT(MaisEscuro(imagem, mx, ay + 5 * f, 4 * f), kEscuro) << onde << " top";
                    EXPECT_LT(MaisEscuro(imagem, mx, by - 5 * f, 4 * f), kEscuro) << onde << " bottom";
                    EXPECT_LT(MaisEscuro(imagem, ax + 5 * f, my, 4 * f), kEscuro) << onde << " left";
                    EXPECT_LT(MaisEscuro(imagem, bx - 5 * f, my, 4 * f), kEscuro) << onde << " right";
                }
            }
        }
    }
}

TEST_F(FolhasDemonstracaoTest, PixelsSobLinhasETracosEscurosLongeDelesBrancos)
{
    VerificarPixels(TSaidaPadrao::Pasta(), 1);
}

TEST_F(FolhasDemonstracaoTest, A600DpiAsMarcasCaemNosMesmosMilimetrosEDaoOsMesmosValores)
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + QStringLiteral("/600");
    // The same default output regenerated at 600 dpi, in a folder of its own.
    ASSERT_EQ(Gerar(pasta, {QStringLiteral("--dpi"), QStringLiteral("600")}), 0);
    for (const QString &img : kImagens) {
        const std::string n = img.toStdString();
        const QByteArray bytes = ReadFileBytes(pasta + QLatin1Char('/') + img);
        QImageReader leitor;
        // The reader takes the size from the header without decoding the picture; it only reads
        // the bytes.
        QBuffer buffer(const_cast<QByteArray *>(&bytes));
        leitor.setDevice(&buffer);
        // A4 at 600 dpi: 210 / 25.4 × 600 ≈ 4960.6 and 297 / 25.4 × 600 ≈ 7015.7, so 4961 by 7016.
        EXPECT_EQ(leitor.size(), QSize(4961, 7016)) << n;  // A4 at 600 dpi
        const RCabecalhoJpeg c = LerCabecalho(bytes);
        EXPECT_EQ(c.unidade, 1) << n;
        EXPECT_EQ(c.dpiX, 600) << n;
        EXPECT_EQ(c.dpiY, 600) << n;
        EXPECT_EQ(c.luminancia, TabelaLuminancia(70)) << n;

        // The truth follows: the resolution, the size, every pixel of the
        // view that is marked four times that of 150 dpi (so on the sheet the
        // last column and row of an area, and the marks of a turned view,
        // fall on the last of the four), and the very same values.
        const QJsonObject fina = LerVerdade(pasta + QLatin1Char('/') + Verdade(img));
        const QJsonObject padrao = LerVerdade(Caminho(Verdade(img)));
        const QJsonObject folha = fina[QStringLiteral("folha")].toObject();
        EXPECT_EQ(folha[QStringLiteral("dpi")].toArray(), (QJsonArray{600, 600})) << n;
        EXPECT_EQ(folha[QStringLiteral("largura")].toInt(), 4961) << n;
        EXPECT_EQ(folha[QStringLiteral("altura")].toInt(), 7016) << n;
        const QJsonArray subtestes = fina[QStringLiteral("subtestes")].toArray();
        const QJsonArray subtestesPadrao = padrao[QStringLiteral("subtestes")].toArray();
        ASSERT_EQ(subtestes.size(), subtestesPadrao.size()) << n;
        for (int i = 0; i < subtestes.size(); ++i) {
            const QJsonObject st = subtestes[i].toObject(), sp = subtestesPadrao[i].toObject();
            const QJsonArray a = st[QStringLiteral("area")].toArray(), ap = sp[QStringLiteral("area")].toArray();
            // A 150 dpi pixel p covers 600 dpi pixels 4p to 4p + 3, so an area's first corner
            // becomes 4p and its last 4p + 3: ends 300 and 400 become 1203 and 1603.
            EXPECT_EQ(a, (QJsonArray{ap[0].toInt() * 4, ap[1].toInt() * 4, ap[2].toInt() * 4 + 3, ap[3].toInt() * 4 + 3})) << n;
            // Turned, a mark at 4m + 3 maps to 4x2 + 3 - (4m + 3) = 4 (x2 - m), four times its 150
            // dpi view pixel. Unturned, 4m - 4x1 = 4 (m - x1) does the same with no offset.
            const int resto = TReproducao(st, 600, 600).Girado() ? 3 : 0;
            const QJsonArray marcas = st[QStringLiteral("marcas")].toArray(), marcasPadrao = sp[QStringLiteral("marcas")].toArray();
            ASSERT_EQ(marcas.size(), marcasPadrao.size()) << n;
            for (int k = 0; k < marcas.size(); ++k) {
                const auto [tipo, m] = Marca(marcas[k]);
                const auto [tipoPadrao, mp] = Marca(marcasPadrao[k]);
                EXPECT_EQ(tipo, tipoPadrao) << n;
                ASSERT_EQ(m.size(), mp.size()) << n;
                for (int j = 0; j < m.size(); ++j) {
                    if (m[j].isArray())
                        EXPECT_EQ(m[j].toArray(), (QJsonArray{mp[j].toArray()[0].toInt() * 4 + resto, mp[j].toArray()[1].toInt() * 4 + resto})) << n;
                    else
                        EXPECT_EQ(m[j].toInt(), mp[j].toInt() * 4 + resto) << n;
                }
            }
            const QJsonObject valores = st[QStringLiteral("valores")].toObject(), valoresPadrao = sp[QStringLiteral("valores")].toObject();
            EXPECT_EQ(valores.keys(), valoresPadrao.keys()) << n;
            // Same millimetres, so every value must agree within 1e-9.
            for (const QString &nome : valoresPadrao.keys())
                EXPECT_NEAR(valores[nome].toDouble(), valoresPadrao[nome].toDouble(), 1e-9) << n << " " << nome.toStdString();
        }
    }
    // The drawing is made at 600 dpi: the marks lie on its traces.
    VerificarPixels(pasta, 4);

    // Each of these values makes the generator exit with 2.
    for (const char *ruim : {"200", "0", "750", "x"})
        EXPECT_EQ(Gerar(dir.path() + QStringLiteral("/x"), {QStringLiteral("--dpi"), QString::fromLatin1(ruim)}), 2) << ruim;
}

// The scanned look, for two seeds used nowhere else, at 150 and 300 dpi:
// the truth still holds on the model and through the marking controllers,
// and the sheets look scanned, the paper toned, the page turned (a printed
// line's two marked ends lie on different rows, on the dark line) and the
// JPEG compressed harder; no skip of the pencil falls on a marked point.
TEST_F(FolhasDemonstracaoTest, AspectoDigitalizadoGiraAFolhaEAVerdadeAcompanha)
{
    QTemporaryDir dir;
    // Each seed and dpi pair writes into its own folder under one temporary directory.
    for (const char *semente : {"7101", "7202"}) {
        for (int dpi : {150, 300}) {
            SCOPED_TRACE(std::string("seed ") + semente + " at " + std::to_string(dpi) + " dpi");
            // f is 1 at 150 dpi and 2 at 300, the scale for positions given in 150 dpi pixels.
            const int f = dpi / 150;
            const QString pasta = dir.path() + QStringLiteral("/%1-%2").arg(QLatin1String(semente)).arg(dpi);
            ASSERT_EQ(Gerar(pasta, {QStringLiteral("--seed"), QString::fromLatin1(semente), QStringLiteral("--dpi"),
                                    QString::number(dpi), QStringLiteral("--aspecto-digitalizado")}),
                      0);
            // The truth must still hold, both on the model and through the marking controllers, on
            // the scanned-looking sheets.
            MedirPeloModelo(pasta);
            MarcarPelosControladores(pasta);

            int inclinadas = 0;
            for (const QString &img : kImagens) {
                const std::string n = img.toStdString();
                const QByteArray bytes = ReadFileBytes(pasta + QLatin1Char('/') + img);
                // Harder compression: the table must match quality 45, a scale of 111 percent.
                EXPECT_EQ(LerCabecalho(bytes).luminancia, TabelaLuminancia(45)) << n;
                QImage imagem;
                ASSERT_TRUE(imagem.loadFromData(bytes, "JPEG")) << n;
                EXPECT_EQ(imagem.size(), QSize(1240 * f, 1754 * f)) << n;
                // Toned paper far from every figure, over the grain: off-white, warm.
                for (const QPoint &p : {QPoint(15, 15), QPoint(1224, 15), QPoint(15, 1738)}) {
                    // A 9 × 9 window around each page point, averaged: grey between 200 and 246
                    // exclusive, and red above blue by at least 5 on average.
                    int cinza = 0, quente = 0;
                    for (int dy = -4; dy <= 4; ++dy)
                        for (int dx = -4; dx <= 4; ++dx) {
                            const QRgb c = imagem.pixel(p * f + QPoint(dx, dy));
                            cinza += qGray(c);
                            quente += qRed(c) - qBlue(c);
                        }
                    EXPECT_LT(cinza / 81, 246) << n;
                    EXPECT_GT(cinza / 81, 200) << n;
                    EXPECT_GE(quente / 81, 5) << n;
                }
                const QJsonObject verdade = LerVerdade(pasta + QLatin1Char('/') + Verdade(img));
                for (const QJsonValue &v : verdade[QStringLiteral("subtestes")].toArray()) {
                    const QJsonObject st = v.toObject();
                    const QString tipo = st[QStringLiteral("tipo")].toString();
                    const QJsonArray marcas = st[QStringLiteral("marcas")].toArray();
                    // Where a mark goes the pencil is there (the stairs' vertical line and the
                    // parallels' click lie between traces).
                    std::vector<QPoint> pontos;
                    for (const QJsonValue &m : marcas) {
                        const auto [kind, a] = Marca(m);
                        if (kind == QLatin1String("reta") && tipo != QLatin1String("ES"))
                            pontos.insert(pontos.end(), {QPoint(a[0].toInt(), a[1].toInt()), QPoint(a[2].toInt(), a[3].toInt())});
                        else if (kind == QLatin1String("vertices"))
                            for (const QJsonValue &p : a)
                                pontos.emplace_back(p.toArray()[0].toInt(), p.toArray()[1].toInt());
                        else if (kind == QLatin1String("clique") && tipo != QLatin1String("PP"))
                            pontos.emplace_back(a[0].toInt(), a[1].toInt());
                    }
                    // A marked point needs a pixel darker than 160 within 2f, a looser limit than
                    // the 128 used on clean sheets.
                    for (const QPoint &p : pontos)
                        EXPECT_LT(MaisEscuro(imagem, p.x(), p.y(), 2 * f), 160) << n << " " << tipo.toStdString() << " at " << p.x() << "," << p.y();
                    // The printed horizontal lines of the lineograms: slanted with the page.
                    if (tipo == QLatin1String("LG") && st[QStringLiteral("subtipo")].toString() == QLatin1String("HO")) {
                        // A horizontal lineogram's first mark is its printed line; ends on
                        // different rows show the page is turned.
                        const QJsonArray base = Marca(marcas[0]).second;
                        inclinadas += base[1].toInt() != base[3].toInt() ? 1 : 0;
                    }
                }
            }
            // Two horizontal lineograms on each examinee's sheet.
            EXPECT_EQ(inclinadas, 4);
        }
    }
}

TEST(PrepararInstalacaoTest, InstalaSoAsImagensQueFaltamNaPastaDeImagens)
{
    // Runs the prepare-installation script on a temporary program folder with a copy of the
    // generator in it, and checks which images it writes.
    QTemporaryDir dir;
    const QString bin = dir.path();
    // The script is given this folder as its argument, with the generator copied into it
    // beforehand.
    ASSERT_TRUE(QFile::copy(QStringLiteral(DORV_BIN_DIR "/dorv-demo-sheets"), bin + QStringLiteral("/dorv-demo-sheets")));
    // An image already in the folder stays as it is.
    WriteFileBytes(bin + QStringLiteral("/Avaliacoes/1LG[837509].jpg"), "minha");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs under /bin/sh with up to three minutes. Its standard error goes to the test's own, and
    // its output is shown if it exits non-zero.
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral(DORV_SOURCE_DIR "/scripts/prepare-installation"), bin});
    ASSERT_TRUE(p.waitForFinished(180000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();

    QStringList imagens = QDir(bin + QStringLiteral("/Avaliacoes")).entryList(QDir::Files);
    // All fourteen images are expected, plus the truth file of each one the script wrote, which
    // leaves out the image that was already there.
    QStringList esperadas = kImagens;
    // Each image written has its truth file; the one left alone has none.
    for (const QString &imagem : kImagens) {
        if (imagem != QStringLiteral("1LG[837509].jpg"))
            esperadas << QString(imagem).replace(QStringLiteral(".jpg"), QStringLiteral(".json"));
    }
    imagens.sort();
    esperadas.sort();
    EXPECT_EQ(imagens, esperadas);
    // What the script writes matches the default-seed output byte for byte, and the image already
    // there keeps its bytes.
    EXPECT_EQ(ReadFileBytes(bin + QStringLiteral("/Avaliacoes/2US[852959].json")),
              ReadFileBytes(TSaidaPadrao::Pasta() + QStringLiteral("/2US[852959].json")));
    EXPECT_EQ(ReadFileBytes(bin + QStringLiteral("/Avaliacoes/1LG[837509].jpg")), QByteArray("minha"));
    EXPECT_EQ(ReadFileBytes(bin + QStringLiteral("/Avaliacoes/2US[852959].jpg")),
              ReadFileBytes(TSaidaPadrao::Pasta() + QStringLiteral("/2US[852959].jpg")));
}

} // namespace

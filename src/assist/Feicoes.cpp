// Where a hand mark may snap: the ends, corners and polyline vertices of
// every stroke, printed or drawn, and the boxes around closed loops.
//
// The ink is thinned to its centre lines at a working resolution of about
// 150 dpi (quick on a whole page), the centre lines are cut into paths
// between ends and crossings, and each path is simplified into straight
// pieces: a path's free ends are followed to where the ink ends at full
// resolution, and a turn between two pieces is placed where their fitted
// lines cross. Loops are the holes the ink encloses and the circles it draws.

#include "assist/Detectores.h"
#include "assist/Linhas.h"
#include "assist/LinhasFechadas.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace assist {

namespace {

using linhas::TReta;

const cv::Point kVizinhos[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

int Grau(const cv::Mat &esqueleto, cv::Point p)
{
    int n = 0;
    for (const cv::Point &d : kVizinhos) {
        const cv::Point q = p + d;
        if (q.x >= 0 && q.y >= 0 && q.x < esqueleto.cols && q.y < esqueleto.rows && esqueleto.at<uint8_t>(q))
            ++n;
    }
    return n;
}

// The centre-line paths between ends and crossings (and closed loops).
std::vector<std::vector<cv::Point>> Caminhos(const cv::Mat &esqueleto, std::vector<cv::Point> &cruzamentos)
{
    cv::Mat grau(esqueleto.size(), CV_8U, cv::Scalar(0));
    std::vector<cv::Point> nos;
    for (int y = 0; y < esqueleto.rows; ++y)
        for (int x = 0; x < esqueleto.cols; ++x)
            if (esqueleto.at<uint8_t>(y, x)) {
                const int g = Grau(esqueleto, {x, y});
                grau.at<uint8_t>(y, x) = static_cast<uint8_t>(g);
                if (g != 2)
                    nos.emplace_back(x, y);
                if (g >= 3)
                    cruzamentos.emplace_back(x, y);
            }
    cv::Mat visto(esqueleto.size(), CV_8U, cv::Scalar(0));
    std::vector<std::vector<cv::Point>> caminhos;
    auto Seguir = [&](cv::Point inicio, cv::Point primeiro) {
        std::vector<cv::Point> c{inicio, primeiro};
        cv::Point anterior = inicio, atual = primeiro;
        while (grau.at<uint8_t>(atual) == 2 && !visto.at<uint8_t>(atual)) {
            visto.at<uint8_t>(atual) = 1;
            bool achou = false;
            for (const cv::Point &d : kVizinhos) {
                const cv::Point q = atual + d;
                if (q == anterior || q.x < 0 || q.y < 0 || q.x >= esqueleto.cols || q.y >= esqueleto.rows)
                    continue;
                if (!esqueleto.at<uint8_t>(q) || (visto.at<uint8_t>(q) && grau.at<uint8_t>(q) == 2))
                    continue;
                anterior = atual;
                atual = q;
                c.push_back(q);
                achou = true;
                break;
            }
            if (!achou)
                break;
        }
        caminhos.push_back(std::move(c));
    };
    for (const cv::Point &no : nos)
        for (const cv::Point &d : kVizinhos) {
            const cv::Point q = no + d;
            if (q.x < 0 || q.y < 0 || q.x >= esqueleto.cols || q.y >= esqueleto.rows || !esqueleto.at<uint8_t>(q))
                continue;
            if (grau.at<uint8_t>(q) == 2 && !visto.at<uint8_t>(q))
                Seguir(no, q);
        }
    // Loops without any end or crossing.
    for (int y = 0; y < esqueleto.rows; ++y)
        for (int x = 0; x < esqueleto.cols; ++x)
            if (esqueleto.at<uint8_t>(y, x) && grau.at<uint8_t>(y, x) == 2 && !visto.at<uint8_t>(y, x)) {
                visto.at<uint8_t>(y, x) = 1;
                for (const cv::Point &d : kVizinhos) {
                    const cv::Point q = cv::Point(x, y) + d;
                    if (q.x >= 0 && q.y >= 0 && q.x < esqueleto.cols && q.y < esqueleto.rows && esqueleto.at<uint8_t>(q)) {
                        Seguir({x, y}, q);
                        break;
                    }
                }
            }
    return caminhos;
}

// The centre lines of a 0/255 mask, as cv::ximgproc::thinning(GUOHALL)
// makes them, visiting only the ink's pixels: on a tall area mostly paper
// that is several times quicker than sweeping the whole image each pass.
cv::Mat Esqueleto(const cv::Mat &mascara)
{
    cv::Mat img;
    cv::threshold(mascara, img, 0, 1, cv::THRESH_BINARY);
    const int cols = img.cols;
    std::vector<int> ativos;
    for (int y = 1; y + 1 < img.rows; ++y) {
        const uint8_t *l = img.ptr<uint8_t>(y);
        for (int x = 1; x + 1 < cols; ++x)
            if (l[x])
                ativos.push_back(y * cols + x);
    }
    uint8_t *d = img.data;
    std::vector<int> marcados;
    bool mudou = true;
    while (mudou) {
        mudou = false;
        for (int iter = 0; iter < 2; ++iter) {
            marcados.clear();
            for (int i : ativos) {
                const int p2 = d[i - cols], p3 = d[i - cols + 1], p4 = d[i + 1], p5 = d[i + cols + 1];
                const int p6 = d[i + cols], p7 = d[i + cols - 1], p8 = d[i - 1], p9 = d[i - cols - 1];
                const int C = ((!p2) & (p3 | p4)) + ((!p4) & (p5 | p6)) + ((!p6) & (p7 | p8)) + ((!p8) & (p9 | p2));
                const int N1 = (p9 | p2) + (p3 | p4) + (p5 | p6) + (p7 | p8);
                const int N2 = (p2 | p3) + (p4 | p5) + (p6 | p7) + (p8 | p9);
                const int N = std::min(N1, N2);
                const int m = iter == 0 ? ((p6 | p7 | (!p9)) & p8) : ((p2 | p3 | (!p5)) & p4);
                if (C == 1 && N >= 2 && N <= 3 && m == 0)
                    marcados.push_back(i);
            }
            for (int i : marcados)
                d[i] = 0;
            if (!marcados.empty()) {
                mudou = true;
                ativos.erase(std::remove_if(ativos.begin(), ativos.end(), [&](int i) { return d[i] == 0; }), ativos.end());
            }
        }
    }
    return img * 255;
}

// Line through the points of a path between two indices.
std::optional<TReta> RetaDoTrecho(const std::vector<cv::Point2d> &c, size_t de, size_t ate)
{
    std::vector<cv::Point2d> p(c.begin() + static_cast<std::ptrdiff_t>(de), c.begin() + static_cast<std::ptrdiff_t>(ate) + 1);
    return linhas::RetaPorMinimosQuadrados(p);
}

} // namespace

TFeicoes ExtrairFeicoes(const TImagemCinza &imagem, double dpiX, double dpiY)
{
    TFeicoes f;
    if (!imagem.Pixels || imagem.Largura <= 0 || imagem.Altura <= 0 || !(dpiX > 0) || !(dpiY > 0))
        return f;
    // The area's darkness as TArea has it, with the paper's tone found at the
    // working resolution (about 6 pixels a millimetre) and spread back: the
    // tone changes slowly, and the whole page is quicker to go over small.
    struct
    {
        cv::Mat Escuridao;
        double PxPorMmX = 0, PxPorMmY = 0;
        double Px(double mm) const { return mm * (PxPorMmX + PxPorMmY) / 2; }
    } area;
    area.PxPorMmX = dpiX / 25.4;
    area.PxPorMmY = dpiY / 25.4;
    const double mm = area.Px(1);
    const double escala = std::min(1.0, 6.0 / mm);
    const cv::Mat cinza(imagem.Altura, imagem.Largura, CV_8U, const_cast<uint8_t *>(imagem.Pixels),
                        static_cast<size_t>(imagem.BytesPorLinha));
    cv::Mat cinzaReduzido;
    if (escala < 1)
        cv::resize(cinza, cinzaReduzido, cv::Size(), escala, escala, cv::INTER_AREA);
    else
        cinzaReduzido = cinza;
    const int lado = std::max(3, cvRound(2.0 * mm * escala) | 1);
    cv::Mat papelReduzido, papel;
    cv::dilate(cinzaReduzido, papelReduzido, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(lado, lado)));
    cv::blur(papelReduzido, papelReduzido, cv::Size(lado, lado));
    cv::max(papelReduzido, 1, papelReduzido);
    auto Escurecer = [](const cv::Mat &c, const cv::Mat &p) {
        cv::Mat e;
        cv::divide(c, p, e, 255.0);
        cv::subtract(cv::Scalar(255), e, e);
        return e;
    };
    cv::Mat tinta;
    cv::threshold(Escurecer(cinzaReduzido, papelReduzido), tinta, 60, 255, cv::THRESH_BINARY);
    if (escala < 1)
        cv::resize(papelReduzido, papel, cinza.size(), 0, 0, cv::INTER_LINEAR);
    else
        papel = papelReduzido;
    area.Escuridao = Escurecer(cinza, papel);
    // Specks are no strokes.
    cv::morphologyEx(tinta, tinta, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    const cv::Mat esqueleto = Esqueleto(tinta);

    auto Cheio = [&](const cv::Point2d &p) { return cv::Point2d((p.x + 0.5) / escala - 0.5, (p.y + 0.5) / escala - 0.5); };
    const double mmTrabalho = mm * escala;
    std::vector<cv::Point> cruzamentos;
    const auto caminhos = Caminhos(esqueleto, cruzamentos);

    auto Acrescentar = [&](const cv::Point2d &p) {
        if (p.x < 0 || p.y < 0 || p.x > imagem.Largura - 1 || p.y > imagem.Altura - 1)
            return;
        f.Pontos.push_back(Pixel(p));
    };

    for (const auto &caminho : caminhos) {
        if (caminho.size() < 3)
            continue;
        std::vector<cv::Point> simples;
        cv::approxPolyDP(caminho, simples, std::max(1.0, 0.3 * mmTrabalho), false);
        // Index of each simplified vertex in the path.
        std::vector<size_t> indices;
        {
            size_t k = 0;
            for (const cv::Point &v : simples) {
                while (k < caminho.size() && caminho[k] != v)
                    ++k;
                indices.push_back(std::min(k, caminho.size() - 1));
            }
        }
        std::vector<cv::Point2d> pontos;
        for (const cv::Point &p : caminho)
            pontos.push_back(Cheio(cv::Point2d(p)));
        const double comprimento = cv::arcLength(caminho, false) / mmTrabalho;
        if (comprimento < 1.0)
            continue;
        // Free ends: followed at full resolution to where the ink ends.
        for (int lado = 0; lado < 2; ++lado) {
            const cv::Point fim = lado == 0 ? caminho.front() : caminho.back();
            if (Grau(esqueleto, fim) != 1)
                continue;
            const size_t n = std::min(caminho.size() - 1, static_cast<size_t>(std::max(3.0, 1.5 * mmTrabalho)));
            const auto reta = lado == 0 ? RetaDoTrecho(pontos, 0, n) : RetaDoTrecho(pontos, caminho.size() - 1 - n, caminho.size() - 1);
            if (!reta) {
                Acrescentar(pontos[lado == 0 ? 0 : pontos.size() - 1]);
                continue;
            }
            TReta r = *reta;
            const cv::Point2d ponta = pontos[lado == 0 ? 0 : pontos.size() - 1];
            const cv::Point2d dentro = pontos[lado == 0 ? n : pontos.size() - 1 - n];
            // Pointing outwards.
            if ((ponta - dentro).dot(r.D) < 0)
                r.D = -r.D;
            double pico = 0;
            const double largura = linhas::LarguraDoTraco(area.Escuridao, r, r.Ao(dentro), r.Ao(ponta), &pico);
            const double ao = linhas::FimDoTraco(area.Escuridao, r, r.Ao(dentro), +1, 0.5 * pico, 1.0, 2 * mm,
                                                 std::max(1.0, largura * 0.6));
            Acrescentar(r.Em(ao - largura / 2));
        }
        // Turns: where the straight pieces on either side cross. A rounded
        // corner thins into a short cut across it: vertices closer than a
        // millimetre along the path make one turn.
        const size_t margem = static_cast<size_t>(std::max(1.0, 0.8 * mmTrabalho));
        const size_t perto = static_cast<size_t>(std::max(2.0, 1.0 * mmTrabalho));
        for (size_t i = 1; i + 1 < simples.size(); ++i) {
            size_t j = i;
            while (j + 2 < simples.size() && indices[j + 1] - indices[j] <= perto)
                ++j;
            const size_t a = indices[i - 1], v1 = indices[i], v2 = indices[j], b = indices[j + 1];
            const cv::Point2d meio = (pontos[v1] + pontos[v2]) * 0.5;
            std::optional<cv::Point2d> canto;
            if (v1 >= a + 2 * margem && b >= v2 + 2 * margem) {
                const auto r1 = RetaDoTrecho(pontos, a, v1 - margem), r2 = RetaDoTrecho(pontos, v2 + margem, b);
                if (r1 && r2 && std::fabs(r1->D.dot(r2->D)) < std::cos(12 * M_PI / 180))
                    canto = linhas::Cruzamento(*r1, *r2);
            }
            if (canto && cv::norm(*canto - meio) < 1.5 * mm)
                Acrescentar(*canto);
            else
                Acrescentar(meio);
            i = j;
        }
    }
    for (const cv::Point &c : cruzamentos)
        Acrescentar(Cheio(cv::Point2d(c)));

    // Loops: the holes the ink encloses, their box grown by half a stroke to
    // the centre line and by the margin; and the circles the ink draws.
    std::vector<std::vector<cv::Point>> contornos;
    std::vector<cv::Vec4i> hierarquia;
    cv::findContours(tinta, contornos, hierarquia, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    const double meiaLargura = 0.2 * mm, folga = 0.6;
    for (size_t i = 0; i < contornos.size(); ++i) {
        if (hierarquia[i][3] < 0)
            continue;  // an outer outline, not a hole
        const cv::Rect r = cv::boundingRect(contornos[i]);
        const double w = r.width / mmTrabalho, h = r.height / mmTrabalho;
        if (w < 2 || h < 2 || w > 60 || h > 60 || cv::contourArea(contornos[i]) < 0.5 * r.area())
            continue;
        const cv::Point2d a = Cheio(cv::Point2d(r.x - 0.5, r.y - 0.5)), b = Cheio(cv::Point2d(r.x + r.width - 0.5, r.y + r.height - 0.5));
        const double mx = meiaLargura + folga * area.PxPorMmX, my = meiaLargura + folga * area.PxPorMmY;
        f.Caixas.push_back({Pixel(a.x - mx, a.y - my), Pixel(b.x + mx, b.y + my)});
    }
    std::vector<cv::Point2d> pontosTinta;
    for (int y = 0; y < tinta.rows; ++y)
        for (int x = 0; x < tinta.cols; ++x)
            if (tinta.at<uint8_t>(y, x))
                pontosTinta.push_back(Cheio(cv::Point2d(x, y)));
    for (const TCirculo &c : CirculosDaTinta(pontosTinta, 2 * mm, 30 * mm, 0.3 * mm, 0.75, 6))
        f.Caixas.push_back(CaixaDoCirculo(c, area.PxPorMmX, area.PxPorMmY));
    return f;
}

} // namespace assist

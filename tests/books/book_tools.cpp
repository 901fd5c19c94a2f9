/*
 * Helpers for the book tests. They run shell commands and capture what they print, quote paths for
 * the shell, and count words. They check XML with libxml2 and run epubcheck on many books in one
 * Java process. They also build three sample books that test escaping, markup handling and empty
 * fields.
 */
#include "book_tools.h"

#include <libxml/parser.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace tarvik::test {

CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    // Appending 2>&1 sends standard error into the same pipe, so Output holds both streams.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    // If popen fails, the run keeps Status -1 and empty Output.
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer;
    std::size_t size = 0;
    while ((size = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.Output.append(buffer.data(), size);
    const int status = pclose(pipe);
    // A command ended by a signal has no exit code, so Status is -1 in that case too.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ShellQuoted(const std::string& path) {
    std::string quoted = "'";
    // Inside single quotes only the quote itself is special. Each ' therefore closes the quotes,
    // adds an escaped quote and reopens them: it's becomes 'it'\''s'.
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool IsExecutable(const char* path) { return access(path, X_OK) == 0; }

std::size_t Occurrences(std::string_view text, std::string_view word) {
    std::size_t count = 0;
    // The search resumes after each match, so matches never overlap: "aa" occurs once in "aaa".
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + word.size()))
        ++count;
    return count;
}

std::optional<CommandRun> RunEpubcheck(const std::vector<std::string>& books) {
    constexpr const char* kJava = "/usr/bin/java";
    constexpr const char* kEpubcheck = "/usr/share/java/epubcheck.jar";
    // A missing Java or an unreadable jar gives nothing back, so a caller can tell this apart from
    // a failed check.
    if (!IsExecutable(kJava) || access(kEpubcheck, R_OK) != 0) return std::nullopt;
    // The two JVM options shorten startup: one limits the JIT to its first tier and the other
    // picks the serial collector. All books go into a single command, so the JVM starts only once.
    std::string command = std::string(kJava) + " -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -cp " + kEpubcheck +
                          " " + ShellQuoted(TARVIK_EPUBCHECK_ALL);
    for (const std::string& book : books) command += " " + ShellQuoted(book);
    return RunCommand(command);
}

bool IsWellFormedXml(std::string_view text) {
    // NONET stops libxml2 from fetching anything over the network. The two quiet flags keep its
    // messages out of the test output, and HUGE lifts its size limits. The encoding is fixed to
    // UTF-8.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (doc == nullptr) return false;
    xmlFreeDoc(doc);
    return true;
}

bool IsWellFormedFragment(std::string_view xhtml) {
    // Flow content may hold several elements and loose text, which is not an XML document on its
    // own. Wrapping it in one div in the XHTML namespace makes it one.
    return IsWellFormedXml("<div xmlns=\"http://www.w3.org/1999/xhtml\">" + std::string(xhtml) + "</div>");
}

Book PlainBook() {
    Book book{"Смех & грех", "13.12.2026", {}};
    // The title, description and items mix '|', quotes, '%', '&', '<' and '>', which any output
    // must escape or keep as text.
    book.Parts.push_back(BookPart{
        "kot",
        "Кот <учёный>",
        "<h3 align=center>Кот <учёный></h3><p>Что кот сказал хозяину.</p><ul><li>В базе 3 текста.</li></ul>",
        false,
        false,
        {"Кот спросил: «А миска где?»|Хозяин ответил: «В посудомойке».", "Скидка 50%|%|на всё, кроме котов.",
         "a < b && c > d"}});
    book.Parts.push_back(BookPart{"zagolovki",
                                  "С заголовками",
                                  "Истории с названиями",
                                  false,
                                  true,
                                  {"Про чайник|Чайник закипел и ушёл.||Вернулся холодным.", "Без названия"}});
    return book;
}

Book HostileBook() {
    Book book{"Опасный", "1.2.2025", {}};
    // The description and items carry scripts, event handlers, javascript: and file: links, remote
    // images, frames, objects and styles. They also have unclosed and misnested tags, entities and
    // a preformatted block.
    book.Parts.push_back(BookPart{
        "html",
        "Разметка",
        "<meta http-equiv=\"refresh\" content=\"0;url=http://evil.example/\">"
        "<link rel=\"stylesheet\" href=\"http://evil.example/a.css\"><script>alert('descr')</script>"
        "<center><font size=+2 color=#c00>Описание</font></center><p>без конца",
        true,
        true,
        {"<b>Заголовок</b><br>Текст с <i>курсивом</i> и <u>чертой</u>.<p>Абзац<p>Ещё &laquo;один&raquo;",
         "<script>document.write('x')</script><p onclick=\"steal()\">Нажми <a "
         "href=\"javascript:alert(1)\">сюда</a>"
         "</p><iframe src=\"http://evil.example/\">рамка</iframe><img src=\"http://evil.example/a.png\">"
         "<img src=\"file:///etc/passwd\"><object data=\"http://evil.example/o\">объект</object>"
         "<embed src=\"http://evil.example/e\">Конец.",
         "<table><tr><th>Кто<td>Что<tr><td>кот<td>спит</table><ol><li>раз<li>два</ol>1 < 2 & 3 &nbsp;&#1046;",
         "<h1>Большой<h6>маленький</h6><pre>  стих\n    лесенкой</pre><style>p{background:url(http://"
         "evil.example/)}</style><div style=\"background:url(http://evil.example/)\">фон</div>"}});
    return book;
}

Book BareBook() {
    Book book;
    // Besides this part, whose fields are all empty, the book's own title and date stay empty too.
    book.Parts.push_back(BookPart{"", "", "", false, false, {}});
    return book;
}

}  // namespace tarvik::test

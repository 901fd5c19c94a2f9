// Checks each EPUB named on the command line with epubcheck, all in this one JVM, whose start is
// most of a check's time: as "java -jar epubcheck.jar FILE --failonwarnings" would one after
// another, each report after a line "== FILE". Ends with the number of books that failed.
// Run as a source file: java -cp /usr/share/java/epubcheck.jar EpubcheckAll.java FILE...
import com.adobe.epubcheck.tool.EpubChecker;

public class EpubcheckAll {
    public static void main(String[] books) {
        int failed = 0;
        for (String book : books) {
            System.out.println("== " + book);
            if (new EpubChecker().run(new String[] {book, "--failonwarnings"}) != 0) ++failed;
        }
        System.exit(Math.min(failed, 125));
    }
}

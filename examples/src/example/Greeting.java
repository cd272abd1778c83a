// Lives in a second jar, so that the classpath has two entries.
package example;

public class Greeting {
  static String text() { return "from the second jar"; }
}

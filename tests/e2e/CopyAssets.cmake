# Copies the packaged assets to TO, leaving out the folder WITHOUT.
# -DFROM=… -DTO=… -DWITHOUT=…
file(REMOVE_RECURSE "${TO}")
file(COPY "${FROM}/" DESTINATION "${TO}")
file(REMOVE_RECURSE "${TO}/${WITHOUT}")

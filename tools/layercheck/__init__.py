"""The layer check of tools/check-layers.py: the layers and the known list, the pass over the
tree's text before the build and the pass over the build's records after it."""
